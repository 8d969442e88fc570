#include "models/slot_topic.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace velmora::SlotTopic {
using namespace Qt::StringLiterals;

namespace {

struct Group {
    QString name;
    QList<QString> terms;
};

const QList<Group>& termGroups() {
    static const QList<Group> groups{
        {u"mail"_s, {u"mail"_s, u"mails"_s, u"email"_s, u"emails"_s, u"inbox"_s, u"posta"_s, u"reply"_s, u"replies"_s, u"rispondi"_s,
                     u"rispondere"_s, u"risposta"_s, u"risposte"_s, u"newsletter"_s, u"gmail"_s, u"outlook"_s, u"pec"_s}},
        {u"calls"_s, {u"call"_s, u"calls"_s, u"chiamata"_s, u"chiamate"_s, u"chiama"_s, u"chiamare"_s, u"telefonata"_s, u"telefonate"_s,
                      u"telefono"_s, u"phone"_s, u"richiama"_s, u"richiamare"_s}},
        {u"meetings"_s, {u"meeting"_s, u"meetings"_s, u"riunione"_s, u"riunioni"_s, u"sync"_s, u"standup"_s}},
        {u"admin"_s, {u"admin"_s, u"amministrazione"_s, u"fattura"_s, u"fatture"_s, u"fatturare"_s, u"invoice"_s, u"invoices"_s,
                      u"burocrazia"_s, u"paperwork"_s, u"contabilita"_s, u"accounting"_s, u"pagamento"_s, u"pagamenti"_s, u"payment"_s,
                      u"payments"_s, u"pagare"_s, u"tasse"_s, u"taxes"_s, u"commercialista"_s, u"banca"_s, u"bank"_s}},
        {u"writing"_s, {u"scrivere"_s, u"scrittura"_s, u"writing"_s, u"write"_s, u"articolo"_s, u"articoli"_s, u"article"_s, u"articles"_s,
                        u"blog"_s, u"copy"_s, u"copywriting"_s, u"bozza"_s, u"bozze"_s, u"draft"_s, u"drafts"_s}},
        {u"social"_s, {u"social"_s, u"instagram"_s, u"linkedin"_s, u"tiktok"_s, u"twitter"_s, u"facebook"_s, u"youtube"_s, u"reel"_s,
                       u"reels"_s, u"post"_s, u"posts"_s}},
        {u"sales"_s, {u"sales"_s, u"vendite"_s, u"vendita"_s, u"lead"_s, u"leads"_s, u"cliente"_s, u"clienti"_s, u"client"_s, u"clients"_s,
                      u"prospect"_s, u"prospects"_s, u"crm"_s, u"preventivo"_s, u"preventivi"_s, u"quote"_s, u"quotes"_s, u"offerta"_s,
                      u"offerte"_s, u"trattativa"_s, u"trattative"_s}},
        {u"dev"_s, {u"dev"_s, u"code"_s, u"coding"_s, u"sviluppo"_s, u"bug"_s, u"bugs"_s, u"fix"_s, u"deploy"_s, u"refactor"_s,
                    u"programmare"_s, u"review"_s, u"pr"_s}},
        {u"study"_s, {u"studio"_s, u"studiare"_s, u"study"_s, u"learning"_s, u"corso"_s, u"corsi"_s, u"course"_s, u"leggere"_s, u"lettura"_s,
                      u"reading"_s, u"read"_s, u"formazione"_s}},
        {u"chat"_s, {u"slack"_s, u"discord"_s, u"chat"_s, u"messaggi"_s, u"messages"_s, u"whatsapp"_s}},
        {u"design"_s, {u"design"_s, u"grafica"_s, u"figma"_s, u"mockup"_s, u"mockups"_s, u"ui"_s, u"ux"_s}},
    };
    return groups;
}

const QSet<QString>& stopWords() {
    static const QSet<QString> words{
        u"the"_s,   u"and"_s,     u"for"_s,   u"with"_s,   u"from"_s,  u"time"_s,   u"slot"_s,  u"slots"_s, u"block"_s,
        u"blocks"_s, u"work"_s,   u"task"_s,  u"tasks"_s,  u"per"_s,   u"con"_s,    u"del"_s,   u"della"_s, u"delle"_s,
        u"dei"_s,   u"degli"_s,   u"gli"_s,   u"una"_s,    u"uno"_s,   u"blocco"_s, u"blocchi"_s, u"tempo"_s, u"ora"_s,
        u"ore"_s,   u"lavoro"_s,  u"cose"_s,  u"varie"_s,  u"misc"_s,  u"other"_s,  u"altro"_s, u"altri"_s};
    return words;
}

const QSet<QString>& shortTerms() {
    static const QSet<QString> terms = [] {
        QSet<QString> made;
        for (const Group& group : termGroups())
            for (const QString& term : group.terms)
                if (term.size() < 3) made.insert(term);
        return made;
    }();
    return terms;
}

// Every term in table order with the groups that hold it.
const QList<std::pair<QString, QList<QString>>>& termIndex() {
    static const QList<std::pair<QString, QList<QString>>> index = [] {
        QList<std::pair<QString, QList<QString>>> made;
        QHash<QString, qsizetype> at;
        for (const Group& group : termGroups())
            for (const QString& term : group.terms) {
                if (const auto found = at.constFind(term); found != at.cend()) {
                    made[*found].second.append(group.name);
                } else {
                    at.insert(term, made.size());
                    made.append({term, {group.name}});
                }
            }
        return made;
    }();
    return index;
}

const QList<QString>& groupTerms(const QString& name) {
    static const QList<QString> none;
    for (const Group& group : termGroups())
        if (group.name == name) return group.terms;
    return none;
}

std::optional<QString> sourceGroup(const QString& source) {
    if (source == u"gmail" || source == u"outlook") return u"mail"_s;
    if (source == u"slack" || source == u"discord") return u"chat"_s;
    if (source == u"meeting") return u"meetings"_s;
    if (source == u"github") return u"dev"_s;
    return std::nullopt;
}

// Equal, or the shorter has at least five letters and begins the longer.
bool hits(const QString& word, const QString& term) {
    if (word.size() == term.size()) return word == term;
    const QString& shorter = word.size() < term.size() ? word : term;
    const QString& longer = word.size() < term.size() ? term : word;
    return shorter.size() >= 5 && longer.startsWith(shorter);
}

}  // namespace

QString normalized(const QString& text) {
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.unicode() < 0x0300 || c.unicode() > 0x036F) stripped.append(c);
    stripped = stripped.toLower();
    stripped.replace(u"e-mail"_s, u"email"_s);
    QString out;
    out.reserve(stripped.size());
    bool pendingSpace = false;
    for (QChar c : std::as_const(stripped)) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (pendingSpace && !out.isEmpty()) out.append(u' ');
            pendingSpace = false;
            out.append(c);
        } else {
            pendingSpace = true;
        }
    }
    return out;
}

QList<QString> words(const QString& text) {
    QList<QString> kept;
    for (const QString& word : normalized(text).split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() <= 2 && !shortTerms().contains(word)) continue;
        if (stopWords().contains(word)) continue;
        kept.append(word);
    }
    return kept;
}

std::optional<QString> matchingWord(const QString& text, const QList<QString>& terms) {
    for (const QString& word : words(text))
        for (const QString& term : terms)
            if (hits(word, term)) return word;
    return std::nullopt;
}

Topic topic(const QString& title, const std::optional<QString>& areaId, const std::optional<QString>& areaName) {
    QList<QString> found = words(title);
    if (areaName) found.append(words(*areaName));
    Topic made;
    made.areaId = areaId;
    for (const QString& word : std::as_const(found))
        for (const auto& [term, groups] : termIndex())
            if (hits(word, term))
                for (const QString& group : groups)
                    if (!made.groups.contains(group)) made.groups.append(group);
    for (const QString& word : std::as_const(found))
        if (!made.terms.contains(word)) made.terms.append(word);
    for (const QString& group : std::as_const(made.groups))
        for (const QString& term : groupTerms(group))
            if (!made.terms.contains(term)) made.terms.append(term);
    return made;
}

std::optional<Match> match(const Topic& topic, const TaskTopic& task) {
    int score = 0;
    QList<QString> why;
    if (topic.areaId && task.areaId && *topic.areaId == *task.areaId) {
        score += 3;
        why.append(u"Same area"_s);
    }
    if (task.source) {
        if (const std::optional<QString> group = sourceGroup(*task.source); group && topic.groups.contains(*group)) {
            score += 2;
            const QString name = *task.source == u"gmail" ? u"Gmail"_s : *task.source == u"outlook" ? u"Outlook"_s : *task.source;
            why.append(u"From "_s + name);
        }
    }
    const std::optional<QString> inTitle = matchingWord(task.title, topic.terms);
    if (inTitle) {
        score += 2;
        why.append(u"\u201C"_s + *inTitle + u"\u201D"_s);
    }
    if (task.projectName && matchingWord(*task.projectName, topic.terms)) {
        score += 1;
        if (!inTitle) why.append(u"In "_s + *task.projectName);
    }
    if (score < 2) return std::nullopt;
    return Match{score, why.join(u" \u00B7 "_s)};
}

}  // namespace velmora::SlotTopic
