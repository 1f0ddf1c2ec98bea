#pragma once

// A moments-file header cut into its CEF blocks, so that a test can state how the header of one
// run differs from the golden one block by block: an entry changed, blocks added or dropped.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace toran::test {

class HeaderText {
public:
    // Cut at every START_META / START_VARIABLE line: each block runs to the next one.
    explicit HeaderText(const QString& text);

    // The golden header (tests/output/golden, written out by hand from the file layout), of a run
    // on one LEEA file in GSE writing every moment. Empty, with a test failure, when the file
    // cannot be read.
    static HeaderText golden();

    QString text() const;

    // Every occurrence of `from`, in the whole header.
    void replace(const QString& from, const QString& to);
    // Every occurrence of `from` in the named blocks only.
    void replaceIn(const QStringList& blocks, const QString& from, const QString& to);
    // The ENTRY line of a meta block becomes "   ENTRY = <value>".
    void setEntry(const QString& meta, const QString& value);
    // New meta blocks {name, entry value} right after the block `after`.
    void insertMetaAfter(const QString& after,
                         std::initializer_list<std::pair<QString, QString>> metas);
    void remove(const QString& block);
    // Drops every Data_ variable block not named.
    void keepDataVariables(const QStringList& kept);
    // The names of the Data_ variable blocks, in order.
    QStringList dataVariables() const;

private:
    struct Block {
        QString name; // empty for the lines before the first block
        QString text;
    };
    std::vector<Block>::iterator find(const QString& name);
    std::vector<Block> blocks_;
};

} // namespace toran::test
