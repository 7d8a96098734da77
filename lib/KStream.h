// Binary conventions shared by every module's streams, over QIODevice
// (QFile, QBuffer and the like):
//
//   size    a 32-bit signed little-endian integer; a negative one is an error
//   string  a size (the byte count), then that many bytes, no terminator
//
// Short reads and writes are reported by the results only; nothing here
// throws of its own. The file forms (SaveToFile, LoadFromFile) turn every
// error into false and always close the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QBuffer;
class QIODevice;

bool StreamSaveSize(QIODevice *stream, std::int32_t n);
// True when four bytes were read and the size is not negative.
bool StreamLoadSize(QIODevice *stream, std::int32_t &n);
// False, with nothing written, for a string longer than a size can hold.
bool StreamSaveString(QIODevice *stream, const QByteArray &s);
// False when the size is bad or the stream holds fewer bytes than it says;
// a size is never trusted for an allocation before its bytes are there.
bool StreamLoadString(QIODevice *stream, QByteArray &s);

// Reads up to n bytes from the start of the stream into buffer and removes
// them from the stream; the count read.
std::int64_t StreamExtractBuf(QIODevice *stream, void *buffer, std::int64_t n);
// The whole content, removed from the stream.
QByteArray StreamExtractString(QIODevice *stream);
// Copies n bytes from the start of source (n = 0: all of it) into target at
// its position; the count copied. The source keeps its content.
std::int64_t StreamExtractToStream(QIODevice *source, QIODevice *target, std::int64_t n);
// A memory stream with a copy of the whole stream, positioned at 0.
std::unique_ptr<QBuffer> StreamExtractStream(QIODevice *stream);

// Removes the first n bytes, so that the stream holds exactly its former
// tail. A file is never shortened before its tail has been moved to the
// front. The position stays on the same byte, or goes to 0 when that byte is
// gone. False when the stream cannot be cut (a sequential device) or a step
// fails.
bool StreamDelFromBegin(QIODevice *stream, std::int64_t n);

// Write at the end of the stream; the count written.
std::int64_t StreamAppend(QIODevice *stream, const void *buffer, std::int64_t n);
std::int64_t StreamAppendString(QIODevice *stream, const QByteArray &s);
// Copies n bytes from the current position of source; nothing for n = 0.
std::int64_t StreamAppendStream(QIODevice *stream, QIODevice *source, std::int64_t n);

// Writes the whole stream to the file. The file is replaced only once all of
// it is written: a failure leaves any former file as it was (except in a
// folder that takes no new files, where the file is written in place).
bool SaveToFile(const QString &fileName, QIODevice *stream);
// Copies the whole file into the stream at the stream's position.
bool LoadFromFile(const QString &fileName, QIODevice *stream);

// Writes bytes to a new file beside fileName, unbuffered so that a short
// write (a full disk, a file size limit) shows, and puts it in fileName's
// place. Empty on success; else the message for the user, and any former
// file is as it was.
QString SaveBytesToFile(const QString &fileName, const QByteArray &bytes);

// Operations that write or read a whole file through its stream.
using TStreamOperation = std::function<bool(QIODevice *stream)>;

// Creates the file and hands its write-only stream to writer; writer's
// result is the result, and the file is replaced only when it is true.
// False, with the file untouched, for a missing writer and when writer
// throws.
bool SaveToFile(const QString &fileName, const TStreamOperation &writer);
// Opens the file for reading and hands its stream to reader.
bool LoadFromFile(const QString &fileName, const TStreamOperation &reader);

// The forms for writers and readers that return nothing: they succeed unless
// they throw.
template<class Procedure>
requires std::invocable<Procedure &,
                        QIODevice *> && std::is_void_v<std::invoke_result_t<Procedure &, QIODevice *>>
bool SaveToFile(const QString &fileName, Procedure writer)
{
    const std::function<void(QIODevice *)> procedure(std::move(writer));
    return procedure && SaveToFile(fileName, TStreamOperation([&procedure](QIODevice *stream) {
                                       procedure(stream);
                                       return true;
                                   }));
}

template<class Procedure>
requires std::invocable<Procedure &,
                        QIODevice *> && std::is_void_v<std::invoke_result_t<Procedure &, QIODevice *>>
bool LoadFromFile(const QString &fileName, Procedure reader)
{
    const std::function<void(QIODevice *)> procedure(std::move(reader));
    return procedure && LoadFromFile(fileName, TStreamOperation([&procedure](QIODevice *stream) {
                                         procedure(stream);
                                         return true;
                                     }));
}
