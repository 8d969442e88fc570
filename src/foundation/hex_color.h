#pragma once
// Stored colours are texts of six hexadecimal digits ("#2F5BEA", "2f5bea"). This reads one the
// way every screen does: white space and line breaks trimmed from both ends, one leading "#"
// removed, exactly six characters left, read as the platform's unsigned base-16 parse reads
// them (so "+FF880" is 0x0FF880 and "-00000" is 0, while any other sign or character fails).
// Pure; safe on any thread.
#include <QString>

#include <optional>

namespace velmora {

// The colour's 24-bit value (0xRRGGBB), or none.
std::optional<quint32> readHexColor(const QString& text);

}  // namespace velmora
