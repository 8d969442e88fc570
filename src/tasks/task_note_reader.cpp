#include "tasks/task_note_reader.h"

#include <QVBoxLayout>

#include "models/rich_text.h"
#include "ui/palette.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

TaskNoteReader::TaskNoteReader(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText,
                               QWidget* parent)
    : Themed(parent) {
    setObjectName(u"TaskNoteReader"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QString text = document ? RichText::plainText(document) : fallbackText.value_or(QString());
    const bool empty = text.trimmed().isEmpty();
    text_ = new KitLabel(empty ? u"No description yet."_s : text, ShellFont::body, empty ? ShellPalette::inkFaint : ShellPalette::ink,
                         this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    column->addWidget(text_);
}

QString TaskNoteReader::shownText() const { return text_->text(); }

}  // namespace velmora
