#pragma once
// Plain text out of rich-text block documents (task notes, project descriptions, knowledge
// entries), as the backend stores them: a JSON array of blocks whose inline content is a list
// of text and link nodes, nested blocks under "children". Pure functions; they never fail.
#include <QString>

#include <optional>

#include "foundation/json_value.h"

namespace velmora {

struct Project;

namespace RichText {

// The texts of the document's blocks, in pre-order, one line per block that holds text, trimmed
// of white space and line breaks at both ends; "" for anything that is not a list of blocks.
QString plainText(const std::optional<JSONValue>& document);

// A project's brief: its plain description when that keeps a character after trimming, else
// the plain text of its rich description; trimmed, line breaks inside kept.
QString briefText(const Project& project);

// The text folded into one line: its lines, each trimmed of blanks, the empty ones dropped,
// joined with one space.
QString singleLine(const QString& text);

}  // namespace RichText
}  // namespace velmora
