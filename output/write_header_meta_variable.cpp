/*
 * Writes one variable description into a shared CefOutputBuffer. A block needs this order of
 * calls: start, any number of param or paramQ lines, then end. Each call reports only the buffer's
 * error state and does not check whether a file is open.
 */
#include "output/write_header_meta_variable.h"

#include "output/cef_output_buffer.h"
#include "vocabulary/vocabulary.h"

namespace {

int statusOf(const CefOutputBuffer& out) {
    return out.hasError() ? kStatusFail : kStatusOk;
}

} // namespace

int WriteHeaderMetaVariable::start(const QString& name) {
    out_->append("START_VARIABLE = ");
    out_->append(name);
    out_->endLine();
    return statusOf(*out_);
}

int WriteHeaderMetaVariable::param(const QString& key, const QString& value) {
    out_->append("   ");
    out_->append(key);
    out_->append(" = ");
    out_->append(value);
    out_->endLine();
    return statusOf(*out_);
}

// Same layout as param, with the value written in double quotes and not escaped.
int WriteHeaderMetaVariable::paramQ(const QString& key, const QString& value) {
    out_->append("   ");
    out_->append(key);
    out_->append(" = \"");
    out_->append(value);
    out_->append('"');
    out_->endLine();
    return statusOf(*out_);
}

// The "!" line after END_VARIABLE separates this block from the next one.
int WriteHeaderMetaVariable::end(const QString& name) {
    out_->append("END_VARIABLE = ");
    out_->append(name);
    out_->endLine();
    out_->append('!');
    out_->endLine();
    return statusOf(*out_);
}
