#pragma once
// The kind of a task's file or link, chosen from its MIME type and extension; the file lists
// draw one icon per kind.
#include "foundation/enum_table.h"

namespace velmora {

namespace TaskFiles {
enum class Kind { pdf, image, sheet, doc, video, audio, file, link };
}  // namespace TaskFiles

template <>
struct EnumTable<TaskFiles::Kind> {
    static constexpr std::array values{EnumCase{TaskFiles::Kind::pdf, "pdf"},     EnumCase{TaskFiles::Kind::image, "image"},
                                       EnumCase{TaskFiles::Kind::sheet, "sheet"}, EnumCase{TaskFiles::Kind::doc, "doc"},
                                       EnumCase{TaskFiles::Kind::video, "video"}, EnumCase{TaskFiles::Kind::audio, "audio"},
                                       EnumCase{TaskFiles::Kind::file, "file"},   EnumCase{TaskFiles::Kind::link, "link"}};
};

}  // namespace velmora
