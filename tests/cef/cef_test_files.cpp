/*
 * Builds CEF texts in memory for the reader tests. cefText writes a CEF-2.0 format line, an
 * END_OF_RECORD_MARKER line unless the marker is empty, then the preamble and the variable blocks
 * made by variable(), ahead of DATA_UNTIL = EOF and the data.
 */
#include "cef_test_files.h"

namespace cef_test {

QByteArray cefText(const QByteArray& variables, const QByteArray& data, const QByteArray& marker,
                   const QByteArray& preamble) {
    QByteArray text = "FILE_FORMAT_VERSION = \"CEF-2.0\"\n";
    if (!marker.isEmpty())
        text += QByteArray("END_OF_RECORD_MARKER = \"") + marker + "\"\n";
    text += preamble;
    text += variables;
    text += "DATA_UNTIL = EOF\n";
    text += data;
    return text;
}

QByteArray variable(const QByteArray& name, const QByteArray& lines) {
    return QByteArray("START_VARIABLE = ") + name + "\n" + lines + "END_VARIABLE = " + name + "\n";
}

} // namespace cef_test
