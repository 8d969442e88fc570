#pragma once
// One comment of a task's discussion: who wrote it and when, whether it was changed later, its
// text, and for its author editing in place with autosave and deleting; anyone may hand it to
// the knowledge base. The row holds no comment of its own: the sheet hands it the current one
// (setComment) and the operations of its view model (Actions).
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/profile.h"
#include "models/task_comment.h"
#include "ui/themed.h"

class QHBoxLayout;
class QPlainTextEdit;

namespace velmora {

class AiTag;
class Autosave;
class AvatarView;
class KitLabel;
class SaveStatusView;
class SymbolButton;

class CommentRow : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Actions {
        std::function<std::optional<Profile>(QUuid userId)> memberProfile;
        std::function<bool(const TaskComment&)> isOwnComment;
        std::function<QCoro::Task<void>(TaskComment comment, QString text)> updateComment;  // throws on failure
        std::function<QCoro::Task<void>(TaskComment comment)> deleteComment;
    };

    CommentRow(const TaskComment& comment, Actions actions, bool allowsKnowledgeSheet, QWidget* parent = nullptr);
    ~CommentRow() override;

    static bool isEdited(const TaskComment& comment);

    void setComment(const TaskComment& comment);
    const TaskComment& comment() const { return comment_; }
    bool isEditing() const { return isEditing_; }
    const QString& editDraft() const { return editDraft_; }
    Autosave& autosave() const { return *autosave_; }
    QPlainTextEdit* editor() const { return editor_; }
    QString authorName() const;

    void startEditing();
    void setDraft(const QString& draft);
    void endEditing();
    void deleteComment();

signals:
    void saveToKnowledgeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<Profile> shownAuthor() const;
    bool isOwn() const;
    void rebuild();
    void setHovering(bool hovering);
    void fitEditor();

    TaskComment comment_;
    Actions actions_;
    bool allowsKnowledgeSheet_;
    bool isHovering_ = false;
    bool isEditing_ = false;
    QString editDraft_;
    Autosave* autosave_;

    AvatarView* avatar_;
    KitLabel* name_;
    AiTag* aiTag_;
    KitLabel* time_;
    KitLabel* edited_;
    SymbolButton* book_;
    SymbolButton* pencil_;
    SymbolButton* trash_;
    KitLabel* body_;
    QWidget* editorBox_;
    QPlainTextEdit* editor_;
    SaveStatusView* status_;
};

}  // namespace velmora
