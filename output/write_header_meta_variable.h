#pragma once

// Writes the lines of one CEF variable description:
//   START_VARIABLE = name
//      KEY = value          (param: the value as it is)
//      KEY = "value"        (paramQ: the value in double quotes)
//   END_VARIABLE = name
//   !
// A value that is itself a list of quoted texts ("x", "y", "z") goes through param, so that each
// element stands quoted once.

#include <QString>

class CefOutputBuffer;

class WriteHeaderMetaVariable {
public:
    explicit WriteHeaderMetaVariable(CefOutputBuffer* out) : out_(out) {}

    int start(const QString& name);
    int param(const QString& key, const QString& value);
    int paramQ(const QString& key, const QString& value);
    int end(const QString& name);

private:
    CefOutputBuffer* out_; // not owned
};
