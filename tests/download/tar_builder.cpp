/*
 * Builds tar archives in memory for tests through libarchive's writer. buildTar opens a writer
 * whose write callback, appendTo, appends each block to one output byte array. It then writes a
 * header per member, and data for file members, in the order given. archiveReply lays files out
 * under a fixed top folder and a data-set folder and packs them with buildTar, gzip compressed.
 */
#include "tar_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace tartest {

namespace {

la_ssize_t appendTo(archive*, void* sink, const void* buffer, size_t length) {
    static_cast<QByteArray*>(sink)->append(static_cast<const char*>(buffer),
                                           static_cast<qsizetype>(length));
    // Reporting the full length tells libarchive the whole block was accepted.
    return static_cast<la_ssize_t>(length);
}

} // namespace

QByteArray buildTar(const QList<Member>& members, bool plain) {
    QByteArray out;
    // The deleter frees the writer on every return path; archive_write_close still runs first to
    // flush the stream into out.
    std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_pax_restricted(writer.get());
    if (!plain)
        archive_write_add_filter_gzip(writer.get());
    // No zero padding after the compressed stream: a cut reply then always cuts real data.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(writer.get(), &out, nullptr, appendTo, nullptr);
    for (const Member& member : members) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       archive_entry_free);
        const QByteArray name = member.name.toUtf8();
        archive_entry_set_pathname(entry.get(), name.constData());
        // Every entry starts at 0644; folders override it to 0755 below.
        archive_entry_set_perm(entry.get(), 0644);
        const QByteArray target = member.linkTarget.toUtf8();
        switch (member.kind) {
        case Kind::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), member.data.size());
            break;
        case Kind::Folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            break;
        case Kind::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), target.constData());
            break;
        case Kind::Hardlink:
            // A hardlink is written as a regular entry that names its target and has no size, so
            // no data follows its header.
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), target.constData());
            break;
        }
        archive_write_header(writer.get(), entry.get());
        // Empty files and all non-file kinds get a header only.
        if (member.kind == Kind::File && !member.data.isEmpty())
            archive_write_data(writer.get(), member.data.constData(), member.data.size());
    }
    archive_write_close(writer.get());
    return out;
}

QByteArray archiveReply(const QString& datasetId, const QList<QPair<QString, QByteArray>>& files) {
    const QString top = QStringLiteral("CSA_Download_20260101_0000");
    // Parent folders come first, so the archive lists each folder before the entries inside it.
    QList<Member> members{{top, {}, Kind::Folder, {}},
                          {top + "/" + datasetId, {}, Kind::Folder, {}}};
    for (const auto& file : files)
        members << Member{top + "/" + datasetId + "/" + file.first, file.second, Kind::File, {}};
    return buildTar(members);
}

} // namespace tartest
