#include "output/cef_output_buffer.h"

#include "output/cef_number_format.h"

#include <QSaveFile>
#include <cstring>

CefOutputBuffer::CefOutputBuffer() : buffer_(new char[kCapacity]) {}

CefOutputBuffer::~CefOutputBuffer() {
    discard();
}

bool CefOutputBuffer::open(const QString& name) {
    discard();
    error_ = false;
    errorText_.clear();
    used_ = 0;
    auto file = std::make_unique<QSaveFile>(name);
    // Our own buffer sits in front, so the device writes straight through and reports each
    // failure at the write that caused it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(file->errorString());
        return false;
    }
    file_ = std::move(file);
    return true;
}

bool CefOutputBuffer::commit() {
    if (!file_) {
        if (!error_)
            fail(QStringLiteral("No output file is open"));
        return false;
    }
    flush();
    if (error_) {
        discard();
        return false;
    }
    // QSaveFile syncs the data to disk before renaming, so a full disk found only at that point
    // still fails the commit.
    const bool committed = file_->commit();
    if (!committed)
        fail(file_->errorString());
    file_.reset();
    return committed;
}

void CefOutputBuffer::discard() {
    if (file_) {
        file_->cancelWriting();
        file_.reset(); // an uncommitted QSaveFile removes its temporary file
    }
    used_ = 0;
}

void CefOutputBuffer::append(std::string_view text) {
    if (text.size() > kCapacity - used_) {
        flush();
        if (text.size() > kCapacity) {
            // Longer than the whole buffer: hand it to the file directly.
            if (!error_ && file_)
                writeThrough(text.data(), text.size());
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
}

void CefOutputBuffer::append(const QString& text) {
    // Time tags and header texts are plain ASCII: copy them without a conversion buffer.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii && static_cast<size_t>(text.size()) <= kCapacity) {
        char* out = reserve(static_cast<size_t>(text.size()));
        for (const QChar c : text)
            *out++ = static_cast<char>(c.unicode());
        used_ += static_cast<size_t>(text.size());
        return;
    }
    const QByteArray bytes = text.toUtf8();
    append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

char* CefOutputBuffer::reserve(size_t length) {
    if (kCapacity - used_ < length)
        flush();
    return buffer_.get() + used_;
}

void CefOutputBuffer::appendGeneral(double value) {
    char* first = reserve(kMaxNumberTextLength);
    char* end = formatGeneral(first, first + kMaxNumberTextLength, value);
    used_ += static_cast<size_t>(end - first);
}

void CefOutputBuffer::appendInteger(int value) {
    char* first = reserve(kMaxNumberTextLength);
    char* end = formatInteger(first, first + kMaxNumberTextLength, value);
    used_ += static_cast<size_t>(end - first);
}

void CefOutputBuffer::flush() {
    const size_t pending = used_;
    used_ = 0;
    if (pending == 0 || error_)
        return;
    if (!file_) {
        fail(QStringLiteral("No output file is open"));
        return;
    }
    writeThrough(buffer_.get(), pending);
}

void CefOutputBuffer::writeThrough(const char* data, size_t length) {
    // A short write (the disk filled up part-way) is retried, so that the failure that follows
    // carries the system's reason.
    while (length > 0) {
        const qint64 written = file_->write(data, static_cast<qint64>(length));
        if (written <= 0) {
            fail(file_->errorString());
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void CefOutputBuffer::fail(const QString& reason) {
    if (error_)
        return;
    error_ = true;
    errorText_ = reason.isEmpty() ? QStringLiteral("Unknown write error") : reason;
}
