#pragma once
// The compact control that picks one person or one AI teammate. Closed, a bordered field with
// the current choice and its avatar; clicked, a popover list of people, then AI teammates under
// their heading, optionally after a row that clears the choice. Choosing a row emits
// `selectionAssigned` and closes the list; the caller stores the choice and calls
// `setSelection`. A teammate is looked for before a person.
#include <QAbstractButton>
#include <QList>
#include <QUuid>

#include <optional>

#include "models/ai_member.h"
#include "models/profile.h"
#include "ui/themed.h"

namespace velmora {

class Popover;

class MemberPicker : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    static constexpr double closedAvatar = 18;
    static constexpr double rowAvatar = 22;
    static constexpr double minimumWidth = 140;
    static constexpr double listWidth = 280;
    static constexpr double listMaxHeight = 360;

    MemberPicker(QList<Profile> people, QList<AiMember> aiMembers, std::optional<QString> noneLabel,
                 const QString& accessibilityLabel, QWidget* parent = nullptr);

    const std::optional<QUuid>& selection() const { return selection_; }
    void setSelection(const std::optional<QUuid>& selection);
    bool isOpen() const;
    Popover* popover() const { return popover_; }

    // The role line of a teammate: its trimmed role title unless blank or equal to its name.
    static std::optional<QString> roleLine(const AiMember& member);
    const AiMember* chosenTeammate() const;
    const Profile* chosenPerson() const;
    // The text the closed control shows when nobody is chosen.
    QString noneText() const;

    // The list's rows as built for the current selection (for tests and accessibility).
    struct Row {
        std::optional<QUuid> id;
        QString title;
        bool marked = false;
        bool isHeading = false;
        double topPadding = 0;  // for the heading
    };
    QList<Row> rows() const;

    QSize sizeHint() const override;

signals:
    void selectionAssigned(const std::optional<QUuid>& selection);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void rebuildList();
    void choose(const std::optional<QUuid>& id);

    QList<Profile> people_;
    QList<AiMember> aiMembers_;
    std::optional<QString> noneLabel_;
    std::optional<QUuid> selection_;
    Popover* popover_;
};

}  // namespace velmora
