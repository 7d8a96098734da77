// An owning object list that writes all its elements to one stream and reads
// them back: the element count as a size (KStream), then every element in
// list order in its own layout.
//
// A derived list says how one element is made, read and written:
//
//     class TDigests : public TStreamObjectListWrapper<TMD5Digest> {
//     protected:
//         bool MakeElementForLoading(QIODevice *, std::unique_ptr<TMD5Digest> &element,
//                                    TStreamOperation &loader) override
//         {
//             element = std::make_unique<TMD5Digest>();
//             loader = [digest = element.get()](QIODevice *s) { return digest->LoadFromStream(s); };
//             return true;
//         }
//         TStreamOperation ElementSaver(int index) override { ... }
//     };
//
// Loading appends to what the list already holds; a load that fails part-way
// keeps the elements read before the failure.
#pragma once

#include "KContnrs.h"
#include "KStream.h"

#include <functional>
#include <memory>

class QIODevice;

namespace StreamObjectsDetail {

// The list-independent halves of saving and loading.
bool SaveElements(QIODevice *stream, int count, const std::function<TStreamOperation(int index)> &saverOf);
// Reads the count, then runs loadOne that many times while it succeeds.
bool LoadElements(QIODevice *stream, const std::function<bool()> &loadOne);

} // namespace StreamObjectsDetail

template<class T> class TStreamObjectListWrapper : public TTypedObjectList<T> {
public:
    virtual bool LoadFromStream(QIODevice *stream)
    {
        return StreamObjectsDetail::LoadElements(stream, [this, stream] {
            std::unique_ptr<T> element;
            TStreamOperation loader;
            if (!MakeElementForLoading(stream, element, loader) || !element || !loader || !loader(stream))
                return false;
            this->Add(std::move(element));
            return true;
        });
    }

    virtual bool SaveToStream(QIODevice *stream)
    {
        return StreamObjectsDetail::SaveElements(stream, this->Count(),
                                                 [this](int index) { return ElementSaver(index); });
    }

protected:
    // A new, empty element and the operation that reads it from stream;
    // false when none can be made.
    virtual bool MakeElementForLoading(QIODevice *stream, std::unique_ptr<T> &element,
                                       TStreamOperation &loader) = 0;
    // The operation that writes element index, or none.
    virtual TStreamOperation ElementSaver(int index) = 0;
};
