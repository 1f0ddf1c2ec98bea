/*
 * Splits a CEF header text into named blocks so that a test can edit an expected header block by
 * block and then join it back together. The constructor starts a new block at each START_META or
 * START_VARIABLE line and appends every line, newline included, to the current block. Lines before
 * the first such line go to an unnamed leading block. The editing methods locate blocks through
 * find(), which records a test failure for an unknown name and returns end(), so each caller
 * checks for end() and skips its edit. text() concatenates the blocks in order, so an unedited
 * header gives back exactly the text it was built from.
 */
#include "header_text.h"

#include "support/test_paths.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace toran::test {

HeaderText::HeaderText(const QString& text) {
    // The second capture is the word after " = ", so "START_VARIABLE = Data_Density\n" names its
    // block "Data_Density".
    static const QRegularExpression start(QStringLiteral("^START_(META|VARIABLE) = (\\S+)"));
    // The unnamed leading block is always there, so back() is valid from the first line on, even
    // for empty text.
    blocks_.push_back({});
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(u'\n', from);
        // The end index is moved past the newline so that each line keeps its '\n'. A last line
        // without one runs to the end of the text; for "a\nb", the lines are "a\n" and "b".
        end = end < 0 ? text.size() : end + 1;
        const QString line = text.mid(from, end - from);
        const QRegularExpressionMatch match = start.match(line);
        // The opening line itself belongs to the new block, because the push happens before the
        // append below.
        if (match.hasMatch())
            blocks_.push_back({match.captured(2), {}});
        blocks_.back().text += line;
        from = end;
    }
}

HeaderText HeaderText::golden() {
    QFile file(sourceDir() +
               QStringLiteral("/tests/output/golden/moments_header_leea_gse_every_moment.cef"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        // Empty text gives only the empty leading block, so text() returns "".
        return HeaderText(QString());
    }
    return HeaderText(QString::fromUtf8(file.readAll()));
}

QString HeaderText::text() const {
    QString all;
    for (const Block& b : blocks_)
        all += b.text;
    return all;
}

std::vector<HeaderText::Block>::iterator HeaderText::find(const QString& name) {
    // Only the first block with that name is found. An empty name matches the leading block.
    const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                                 [&name](const Block& b) { return b.name == name; });
    if (it == blocks_.end())
        ADD_FAILURE() << "no block " << name.toStdString() << " in the header";
    return it;
}

void HeaderText::replace(const QString& from, const QString& to) {
    bool found = false;
    for (Block& b : blocks_) {
        // The check runs before the replacement. Because each block is searched on its own, a
        // `from` that spans two blocks is neither found nor replaced.
        found = found || b.text.contains(from);
        b.text.replace(from, to);
    }
    EXPECT_TRUE(found) << "no " << from.toStdString() << " in the header";
}

void HeaderText::replaceIn(const QStringList& blocks, const QString& from, const QString& to) {
    for (const QString& name : blocks) {
        const auto it = find(name);
        if (it != blocks_.end())
            it->text.replace(from, to);
    }
}

void HeaderText::setEntry(const QString& meta, const QString& value) {
    // (?m) lets ^ and $ match at each line inside the block, and .* stops before the newline, so
    // the newline stays in place.
    static const QRegularExpression entry(QStringLiteral("(?m)^   ENTRY = .*$"));
    const auto it = find(meta);
    if (it == blocks_.end())
        return;
    // A missing ENTRY only records a failure; the replace then changes nothing.
    EXPECT_TRUE(it->text.contains(entry)) << "no ENTRY in " << meta.toStdString();
    it->text.replace(entry, QStringLiteral("   ENTRY = ") + value);
}

void HeaderText::insertMetaAfter(const QString& after,
                                 std::initializer_list<std::pair<QString, QString>> metas) {
    auto it = find(after);
    if (it == blocks_.end())
        return;
    for (const auto& [name, value] : metas) {
        // insert returns the new element and invalidates older iterators, so reassigning `it`
        // keeps it valid and places each meta after the previous one. Inserting {B, C} after A
        // gives A, B, C.
        it = blocks_.insert(it + 1, {name, QStringLiteral("START_META = %1\n   ENTRY = %2\n"
                                                          "END_META = %1\n!\n")
                                               .arg(name, value)});
    }
}

void HeaderText::remove(const QString& block) {
    const auto it = find(block);
    if (it != blocks_.end())
        blocks_.erase(it);
}

void HeaderText::keepDataVariables(const QStringList& kept) {
    // The calls are made only for find()'s failure report on kept names that have no block.
    for (const QString& name : kept)
        find(name);
    // Blocks without the Data_ prefix, the unnamed leading block among them, are never removed.
    std::erase_if(blocks_, [&kept](const Block& b) {
        return b.name.startsWith(QLatin1String("Data_")) && !kept.contains(b.name);
    });
}

QStringList HeaderText::dataVariables() const {
    QStringList names;
    for (const Block& b : blocks_)
        if (b.name.startsWith(QLatin1String("Data_")))
            names.append(b.name);
    return names;
}

} // namespace toran::test
