#include "capture/capture_marker.h"

#include "capture/member_nicknames.h"
#include "capture/text_forms.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// White space or a line break that is a whole character, not half of a surrogate pair.
bool isBoundary(QChar unit) { return !unit.isSurrogate() && unit.isSpace(); }

}  // namespace

size_t qHash(CaptureMarker::Kind kind, size_t seed) { return ::qHash(int(kind), seed); }

QChar CaptureMarker::character(Kind kind) {
    switch (kind) {
    case Kind::project: return u'#';
    case Kind::workspace: return u'%';
    case Kind::person: return u'@';
    }
    return u'#';
}

std::optional<CaptureMarker::Kind> CaptureMarker::kindFrom(const QString& raw) {
    if (raw == u"#"_s) return Kind::project;
    if (raw == u"%"_s) return Kind::workspace;
    if (raw == u"@"_s) return Kind::person;
    return std::nullopt;
}

std::optional<CaptureMarker> CaptureMarker::current(const QString& text, const QSet<Kind>& allowed) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar unit = text[i];
        if (unit == u'#' || unit == u'%') {
            const Kind kind = unit == u'#' ? Kind::project : Kind::workspace;
            if (!allowed.contains(kind)) return std::nullopt;
            if (i > 0 && !isBoundary(text[i - 1])) return std::nullopt;
            return CaptureMarker{kind, text.mid(i + 1), i, false};
        }
        if (unit == u'@') {
            if (!allowed.contains(Kind::person)) return std::nullopt;
            qsizetype start = i;
            const bool sticky = i > 0 && text[i - 1] == u'@';
            if (sticky) start = i - 1;
            if (start > 0 && !isBoundary(text[start - 1])) return std::nullopt;
            return CaptureMarker{Kind::person, text.mid(i + 1), start, sticky};
        }
        if (isBoundary(unit)) return std::nullopt;
    }
    return std::nullopt;
}

QList<CaptureMarkerItem> CaptureMarker::items(const QList<ProjectLite>& projects, const QList<WorkspaceLite>& workspaces,
                                              const std::optional<QUuid>& currentWorkspaceId,
                                              const QList<MemberLite>& members) const {
    QList<CaptureMarkerItem> out;
    switch (kind) {
    case Kind::project:
        for (const ProjectLite& project : filterByName(projects, query)) out.append({project.id, project.name});
        break;
    case Kind::workspace: {
        QList<WorkspaceLite> others;
        for (const WorkspaceLite& workspace : workspaces) {
            if (!currentWorkspaceId || workspace.id != *currentWorkspaceId) others.append(workspace);
        }
        for (const WorkspaceLite& workspace : filterByName(others, query)) out.append({workspace.id, workspace.name});
        break;
    }
    case Kind::person:
        for (const MemberLite& member : MemberNicknames::matching(members, query)) out.append(CaptureMarkerItem::fromMember(member));
        break;
    }
    return out;
}

QString CaptureMarker::writingPick(const QString& text, const CaptureMarkerItem& item) const {
    QString out = text.left(start);
    out += character(kind);
    if (sticky) out += character(kind);
    return out + item.insert.value_or(item.name) + u' ';
}

QString CaptureMarker::foldedQuery(const QString& query) { return foldedKey(trimmedOfSpaces(query)); }

bool CaptureMarker::nameContains(const QString& name, const QString& foldedQuery) {
    return foldedKey(name).contains(foldedQuery);
}

CaptureMarkerItem CaptureMarkerItem::fromMember(const MemberLite& member) {
    const QString fullName = trimmedOfSpaces(member.fullName.value_or(QString()));
    const bool named = !fullName.isEmpty();
    const QString nickname = trimmedOfSpaces(member.nickname.value_or(QString()));
    const bool ai = member.kind == MemberKind::ai;
    std::optional<QString> detail;
    if (!nickname.isEmpty()) detail = u"@"_s + nickname;
    else if (named && !ai && !member.email.isEmpty()) detail = member.email;
    return {
        .id = member.userId,
        .name = named ? fullName : member.email,
        .detail = detail,
        .insert = MemberNicknames::mentionName(member),
        .isAi = ai,
    };
}

}  // namespace velmora
