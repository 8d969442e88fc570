#include "capture/quick_sentence.h"

#include <QUrl>

#include "capture/regex_cache.h"
#include "capture/text_forms.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
QRegularExpression compiled(const QString& pattern, QRegularExpression::PatternOptions options,
                            const std::source_location& where) {
    if (auto rx = Rx::Cache::regex(pattern, options)) return *std::move(rx);
    qFatal("%s:%u: a fixed pattern of the event sentence reader does not compile: %s", where.file_name(),
           unsigned(where.line()), qPrintable(pattern));
}

bool isLetterOrDigit(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    // Letters as the platform's letter set counts them: combining marks belong to their letter,
    // so an accent typed as a separate mark stays with it.
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}
}  // namespace

QRegularExpression regex(const QString& pattern, std::source_location where) {
    return compiled(pattern, QRegularExpression::CaseInsensitiveOption, where);
}

QRegularExpression caseSensitiveRegex(const QString& pattern, std::source_location where) {
    return compiled(pattern, QRegularExpression::NoPatternOption, where);
}

QString Guest::key() const {
    if (contact) return u"u:"_s + uuidUpper(contact->id);
    if (email) return u"e:"_s + *email;
    return u"n:"_s + (name ? lowerCased(*name) : QString());
}

QString Guest::displayName() const {
    if (contact) return contact->name;
    if (name) return *name;
    if (email) {
        const qsizetype at = email->indexOf(u'@');
        return at < 0 ? *email : email->left(at);
    }
    return u"?"_s;
}

QString Video::label() const {
    switch (kind) {
    case Kind::meet:
        return u"Google Meet"_s;
    case Kind::zoom:
        return u"Zoom"_s;
    case Kind::link:
        break;
    }
    const QUrl parsed(url.value_or(QString()), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return u"Link"_s;
    QString host = parsed.host();
    if (host.startsWith(u"www."_s)) host.remove(0, 4);
    return host;
}

bool Facts::hasSpan(SpanKind kind) const {
    return std::any_of(spans.cbegin(), spans.cend(), [kind](const Span& span) { return span.kind == kind; });
}

std::optional<Contact> contactByHandle(const QList<Contact>& contacts, const QString& word, qint64 minimumPrefix) {
    const QString lower = canonicalForm(lowerCased(word));
    if (lower.isEmpty()) return std::nullopt;
    for (const Contact& contact : contacts) {
        if (canonicallyEqual(contact.handle, lower)) return contact;
    }
    if (characterCount(lower) < minimumPrefix) return std::nullopt;
    for (const Contact& contact : contacts) {
        if (canonicalForm(contact.handle).startsWith(lower)) return contact;
    }
    return std::nullopt;
}

std::optional<Area> areaNamed(const QList<Area>& areas, const QString& name) {
    const auto keyOf = [](const QString& text) { return canonicalForm(lettersAndDigits(lowerCased(text))); };
    const QString key = keyOf(name);
    if (key.isEmpty()) return std::nullopt;
    for (const Area& area : areas) {
        if (keyOf(area.name) == key) return area;
    }
    if (characterCount(key) < 2) return std::nullopt;
    for (const Area& area : areas) {
        if (keyOf(area.name).startsWith(key)) return area;
    }
    return std::nullopt;
}

QString lettersAndDigits(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (isLetterOrDigit(QChar::surrogateToUcs4(unit, text[i + 1]))) {
                kept += unit;
                kept += text[i + 1];
            }
            ++i;
        } else if (isLetterOrDigit(unit.unicode())) {
            kept += unit;
        }
    }
    return kept;
}

QStringList whiteSpaceWords(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

QString nameKey(const QString& text) { return lettersAndDigits(lowerCased(foldedKey(text))); }

const QList<Color>& colors() {
    static const QList<Color> table{
        {u"indigo"_s, u"indaco"_s, u"#6366f1"_s},    {u"blue"_s, u"blu"_s, u"#3b82f6"_s},
        {u"green"_s, u"verde"_s, u"#22c55e"_s},      {u"yellow"_s, u"giallo"_s, u"#eab308"_s},
        {u"orange"_s, u"arancione"_s, u"#f97316"_s}, {u"red"_s, u"rosso"_s, u"#ef4444"_s},
        {u"pink"_s, u"rosa"_s, u"#ec4899"_s},        {u"purple"_s, u"viola"_s, u"#a855f7"_s},
    };
    return table;
}

const QList<SpanKind>& kindsByBlock(BlockDraft::Kind kind) {
    using enum SpanKind;
    static const std::array<QList<SpanKind>, 3> table{
        QList<SpanKind>{day, time, range, dur},
        QList<SpanKind>{day, time, range, dur, allday, guest, video, repeat, ends},
        QList<SpanKind>{day, time, range, dur, repeat, ends, area, color, guest},
    };
    return table[size_t(kind)];
}

const QRegularExpression& italianWords() {
    static const QRegularExpression words = regex(
        uR"re((?<![\p{L}\d])(?:con|su|ogni|tutti|domani|oggi|dopodomani|stasera|alle|dalle|da|per|fino|ore|ora|)re"
        uR"re(settiman\p{L}*|giorn\p{L}*|mese|mesi|volte|tutto|)re"
        uR"re(lunedì|martedì|mercoledì|giovedì|venerdì|sabato|domenica|lun|mer|gio|ven|sab|dom|)re"
        uR"re(verde|rosso|blu|giallo|arancione|viola|rosa|indaco)(?![\p{L}\d]))re"_s);
    return words;
}

size_t qHash(const Contact& value, size_t seed) {
    return Hasher(seed)
        .add(value.id)
        .add(value.handle)
        .add(value.name)
        .add(value.email)
        .add(value.outside)
        .add(value.fullName)
        .result();
}

size_t qHash(const Guest& value, size_t seed) {
    return Hasher(seed).add(value.contact).add(value.email).add(value.name).result();
}

size_t qHash(const Area& value, size_t seed) {
    return Hasher(seed).add(value.id).add(value.name).add(value.color).add(value.isNew).result();
}

size_t qHash(const Color& value, size_t seed) {
    return Hasher(seed).add(value.name).add(value.it).add(value.value).result();
}

size_t qHash(const Video& value, size_t seed) {
    Hasher hasher(seed);
    hasher.addWord(size_t(value.kind));
    if (value.kind == Video::Kind::zoom)
        hasher.add(value.url);
    else if (value.kind == Video::Kind::link)
        hasher.add(value.url.value_or(QString()));
    return hasher.result();
}

size_t qHash(const Repeat& value, size_t seed) {
    return Hasher(seed).add(value.freq).add(value.interval).add(value.days).result();
}

size_t qHash(const EndSpan& value, size_t seed) {
    Hasher hasher(seed);
    hasher.addWord(size_t(value.kind));
    switch (value.kind) {
    case EndSpan::Kind::until:
        return hasher.add(value.date).result();
    case EndSpan::Kind::span:
        return hasher.add(value.n).add(value.unit.unicode()).result();
    case EndSpan::Kind::count:
        return hasher.add(value.n).result();
    }
    return hasher.result();
}

size_t qHash(const ClockRange& value, size_t seed) {
    return Hasher(seed).add(value.lowerBound).add(value.upperBound).result();
}

size_t qHash(const Span& value, size_t seed) {
    return Hasher(seed)
        .add(value.s)
        .add(value.e)
        .add(value.kind)
        .add(value.prio)
        .add(value.date)
        .add(value.minute)
        .add(value.range)
        .add(value.minutes)
        .add(value.guests)
        .add(value.video)
        .add(value.repeat)
        .add(value.ends)
        .add(value.area)
        .add(value.color)
        .add(value.bare)
        .result();
}

size_t qHash(const Base& value, size_t seed) {
    return Hasher(seed).add(value.day).add(value.start).add(value.end).result();
}

}  // namespace velmora::QuickSentence
