/*
 * Frames a list on a stream as a count followed by its elements, stopping at the first failure.
 */
#include "StreamObjects.h"

namespace StreamObjectsDetail {

bool SaveElements(QIODevice *stream, int count, const std::function<TStreamOperation(int index)> &saverOf)
{
    if (!StreamSaveSize(stream, count))
        return false;
    for (int index = 0; index < count; ++index) {
        // An empty saver counts as a failure; the count and the earlier elements are already
        // written by then.
        const TStreamOperation saver = saverOf(index);
        if (!saver || !saver(stream))
            return false;
    }
    return true;
}

bool LoadElements(QIODevice *stream, const std::function<bool()> &loadOne)
{
    std::int32_t count = 0;
    if (!StreamLoadSize(stream, count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!loadOne())
            return false;
    }
    return true;
}

} // namespace StreamObjectsDetail
