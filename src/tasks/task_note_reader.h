#pragma once
// The task note shown read-only until the note editor comes: the document's plain text, or the
// plain description when there is no document. It never writes: saving a note without its
// document would clear the rich note.
#include <QWidget>

#include <optional>

#include "foundation/json_value.h"
#include "ui/themed.h"

namespace velmora {

class KitLabel;

class TaskNoteReader : public Themed<QWidget> {
    Q_OBJECT
public:
    TaskNoteReader(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText,
                   QWidget* parent = nullptr);
    QString shownText() const;

private:
    KitLabel* text_;
};

}  // namespace velmora
