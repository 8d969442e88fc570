#pragma once
// The kind of a task's file or link, chosen from its MIME type and extension; the file lists
// draw one icon per kind.
#include <QString>

#include <optional>

#include "foundation/enum_table.h"

namespace velmora {

namespace TaskFiles {
enum class Kind { pdf, image, sheet, doc, video, audio, file, link };

// From the extension and MIME type; never `link`.
Kind kind(const QString& name, const std::optional<QString>& mimeType);
// For a rich-text file block: its stored type ("image", "video", "audio", "file") and name.
Kind kindForBlock(const QString& type, const QString& name);
// The last piece of the URL's path, decoded, without a leading upload stamp ("1712345678901-").
QString displayName(const QString& fileURL);
}  // namespace TaskFiles

template <>
struct EnumTable<TaskFiles::Kind> {
    static constexpr std::array values{EnumCase{TaskFiles::Kind::pdf, "pdf"},     EnumCase{TaskFiles::Kind::image, "image"},
                                       EnumCase{TaskFiles::Kind::sheet, "sheet"}, EnumCase{TaskFiles::Kind::doc, "doc"},
                                       EnumCase{TaskFiles::Kind::video, "video"}, EnumCase{TaskFiles::Kind::audio, "audio"},
                                       EnumCase{TaskFiles::Kind::file, "file"},   EnumCase{TaskFiles::Kind::link, "link"}};
};

}  // namespace velmora
