#include "foundation/json_document.h"

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/json_coding.h"

// The parsed form is simdjson's DOM "tape" (documented in its tape.md): one 64-bit word per
// value, the type letter in the top byte. Strings point into a buffer where each is stored as
// a 32-bit length, the UTF-8 bytes and a NUL; numbers take a second word with their bits; an
// array or object start word holds the position after its end word and its element count.
// Reading the tape directly lets JsonIn find keys with a cursor and convert text once.

namespace velmora {
namespace detail {

struct ParsedJson : JsonTape {
    simdjson::dom::document document;
    // Set when the text held escaped lone surrogates: UTF-8 cannot carry them, so they were
    // marked before parsing (see markLoneSurrogates) and strings are unmarked when read.
    bool marked = false;

    quint64 payload(std::size_t i) const { return words[i] & simdjson::internal::JSON_VALUE_MASK; }
    std::size_t containerEnd(std::size_t i) const { return std::size_t(quint32(words[i])); }  // after the end word
    std::size_t after(std::size_t i) const {
        switch (type(i)) {
        case '[':
        case '{': return containerEnd(i);
        case 'l':
        case 'u':
        case 'd': return i + 2;
        default: return i + 1;
        }
    }
    QByteArrayView text(std::size_t i) const {
        const quint8* at = strings + payload(i);
        quint32 length;
        std::memcpy(&length, at, sizeof length);
        return QByteArrayView(reinterpret_cast<const char*>(at + sizeof length), qsizetype(length));
    }
    // The number of elements or members of the array or object at `i`.
    qsizetype count(std::size_t i) const {
        const auto stored = quint32(words[i] >> 32) & simdjson::internal::JSON_COUNT_MASK;
        if (stored < simdjson::internal::JSON_COUNT_MASK) return qsizetype(stored);
        // The stored count saturates; count by walking instead.
        const bool object = type(i) == '{';
        qsizetype n = 0;
        for (std::size_t e = i + 1, end = containerEnd(i) - 1; e < end; e = after(object ? e + 1 : e)) ++n;
        return n;
    }
    quint64 numberBits(std::size_t i) const {
        quint64 bits;
        std::memcpy(&bits, &words[i + 1], sizeof bits);
        return bits;
    }
};

}  // namespace detail

namespace {

using detail::ParsedJson;

const ParsedJson& parsed(const detail::JsonTape* tape) { return static_cast<const ParsedJson&>(*tape); }

// A lone surrogate S becomes U+FDD0 followed by U+E000 + (S - 0xD800); a U+FDD0 of the text
// itself is doubled. U+FDD0 is a noncharacter, set aside for uses like this one.
constexpr char16_t kMark = 0xFDD0;
constexpr char16_t kMarkedBase = 0xE000;

void unmark(QString& text) {
    if (!text.contains(QChar(kMark))) return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == kMark && i + 1 < text.size()) {
            const char16_t next = text[++i].unicode();
            out.append(QChar(next == kMark ? kMark : char16_t(0xD800 + (next - kMarkedBase))));
        } else {
            out.append(QChar(c));
        }
    }
    text = out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
int escapedUnit(QByteArrayView text, qsizetype at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(text[at + i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isSurrogate(int unit) { return unit >= 0xD800 && unit < 0xE000; }
bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit < 0xE000; }

void appendEscape(QByteArray& out, int unit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'u', hex[(unit >> 12) & 0xF], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF], hex[unit & 0xF]};
    out.append(escape, 6);
}

// The text with every escaped lone surrogate marked (see kMark), or none when it has none.
std::optional<QByteArray> markLoneSurrogates(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() + 64);
    bool inString = false;
    bool changed = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!inString || (c != '\\' && c != '"' && c != '\xEF')) {
            if (c == '"') inString = true;
            out.append(c);
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out.append(c);
            ++i;
            continue;
        }
        if (c == '\xEF') {  // a literal U+FDD0 (EF B7 90) is doubled
            if (text.sliced(i).startsWith("\xEF\xB7\x90")) {
                out.append("\xEF\xB7\x90\xEF\xB7\x90");
                i += 3;
            } else {
                out.append(c);
                ++i;
            }
            continue;
        }
        const int unit = escapedUnit(text, i);
        if (unit < 0) {  // another escape: copy it whole so its second character is not read as a quote
            out.append(text.sliced(i, std::min<qsizetype>(2, text.size() - i)));
            i += 2;
            continue;
        }
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + 6))) {
            out.append(text.sliced(i, 12));
            i += 12;
        } else if (isSurrogate(unit)) {
            appendEscape(out, kMark);
            appendEscape(out, kMarkedBase + (unit - 0xD800));
            changed = true;
            i += 6;
        } else if (unit == kMark) {
            appendEscape(out, kMark);
            appendEscape(out, kMark);
            i += 6;
        } else {
            out.append(text.sliced(i, 6));
            i += 6;
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

QString invalid(const QString& reason) { return QStringLiteral("The given data was not valid JSON: ") + reason; }

QString describe(simdjson::error_code error) {
    using namespace simdjson;
    switch (error) {
    case EMPTY: return invalid(QStringLiteral("it holds no value."));
    case UTF8_ERROR: return invalid(QStringLiteral("it is not valid UTF-8."));
    case DEPTH_ERROR:
        return invalid(QStringLiteral("it is nested more than %1 levels deep.").arg(JsonDocument::maxDepth));
    case NUMBER_ERROR:
    case NUMBER_OUT_OF_RANGE: return invalid(QStringLiteral("a number is malformed or out of range."));
    case STRING_ERROR: return invalid(QStringLiteral("a string has an invalid escape."));
    case UNCLOSED_STRING: return invalid(QStringLiteral("a string is not closed."));
    case UNESCAPED_CHARS: return invalid(QStringLiteral("a string holds an unescaped control character."));
    case T_ATOM_ERROR:
    case F_ATOM_ERROR:
    case N_ATOM_ERROR: return invalid(QStringLiteral("a word is not true, false or null."));
    case TAPE_ERROR:
    case INCOMPLETE_ARRAY_OR_OBJECT:
        return invalid(QStringLiteral("its structure is broken (it ends early, or a comma, bracket, brace or key is "
                                      "missing or misplaced, or text follows the value)."));
    case CAPACITY: return invalid(QStringLiteral("it is too large."));
    case MEMALLOC: return invalid(QStringLiteral("there was not enough memory to read it."));
    default: return invalid(QString::fromUtf8(error_message(error)) + u'.');
    }
}

// Each thread keeps its parser and the buffers of its last document for the next one: fresh
// buffers for a large reply cost more in page faults than the parse itself. Buffers grown by
// a text larger than kKeptCapacity are given back at once, and large ones are given back as
// soon as a much smaller text comes, so memory follows what the thread currently reads.
constexpr std::size_t kKeptCapacity = std::size_t(32) << 20;
constexpr std::size_t kAlwaysKept = std::size_t(1) << 20;

bool tooLargeFor(std::size_t capacity, qsizetype textSize) {
    return capacity > kKeptCapacity || (capacity > kAlwaysKept && capacity > 8 * std::size_t(textSize));
}

struct ThreadBuffers {
    std::optional<simdjson::dom::parser> parser;
    std::optional<simdjson::dom::document> spare;

    simdjson::dom::parser& getParser() {
        if (!parser) {
            parser.emplace();
            if (parser->allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, JsonDocument::maxDepth) != simdjson::SUCCESS)
                throw JsonDecodeError(QString(), describe(simdjson::MEMALLOC));
        }
        return *parser;
    }
};

// Cleared when the thread's buffers are destroyed, so that a document outliving them (one
// held by a static) does not hand its buffers to a dead thread_local.
thread_local bool threadBuffersLive = false;

struct LiveThreadBuffers : ThreadBuffers {
    LiveThreadBuffers() { threadBuffersLive = true; }
    ~LiveThreadBuffers() { threadBuffersLive = false; }
};

ThreadBuffers& threadBuffers() {
    static thread_local LiveThreadBuffers buffers;
    return buffers;
}

simdjson::error_code parseInto(ParsedJson& out, const QByteArray& bytes) {
    ThreadBuffers& buffers = threadBuffers();
    if (buffers.spare && out.document.capacity() == 0 && !tooLargeFor(buffers.spare->capacity(), bytes.size()))
        out.document = std::move(*buffers.spare);
    buffers.spare.reset();
    if (buffers.parser && tooLargeFor(buffers.parser->capacity(), bytes.size())) buffers.parser.reset();
    simdjson::dom::parser& parser = buffers.getParser();
    // simdjson reads a little past the end of the text, so it reads a padded copy (into a
    // buffer the parser keeps), never the caller's bytes.
    const auto result = parser.parse_into_document(out.document, bytes.constData(), std::size_t(bytes.size()), true);
    if (tooLargeFor(parser.capacity(), bytes.size())) buffers.parser.reset();
    return result.error();
}

// A cheap fingerprint of a key (its length and five of its bytes, mixed), never 0. Keys that
// share it are told apart by comparing them whole.
inline quint64 keyPrint(const char* data, qsizetype size) {
    if (size == 0) return 1;
    const auto* p = reinterpret_cast<const uchar*>(data);
    const quint64 mix = quint64(size) | quint64(p[0]) << 16 | quint64(p[size / 4]) << 24 | quint64(p[size / 2]) << 32 |
                        quint64(p[size * 3 / 4]) << 40 | quint64(p[size - 1]) << 48;
    return (mix * 0x9E3779B97F4A7C15ull) | 1;
}

// Rejects an object that names a key twice; the walk goes into every array and object.
void checkKeys(const ParsedJson& doc, std::size_t index, const JsonPath& at) {
    if (doc.type(index) == '[') {
        qsizetype i = 0;
        for (std::size_t e = index + 1, end = doc.containerEnd(index) - 1; e < end; e = doc.after(e), ++i) {
            const char t = doc.type(e);
            if (t == '[' || t == '{') checkKeys(doc, e, at.element(i));
        }
        return;
    }
    const std::size_t end = doc.containerEnd(index) - 1;
    const qsizetype count = doc.count(index);
    if (count == 1) {  // one member: nothing to compare, only to walk into
        const char t = doc.type(index + 2);
        if (t == '[' || t == '{') {
            const QByteArrayView name = doc.text(index + 1);
            checkKeys(doc, index + 2, at.member(QLatin1StringView(name.data(), name.size())));
        }
        return;
    }
    // The keys seen so far by fingerprint: a list for small objects, else an open-addressing
    // table. Only keys with equal fingerprints are compared whole.
    constexpr qsizetype kOnStack = 128;
    constexpr qsizetype kListed = 8;
    const bool listed = count <= kListed;
    qsizetype tableSize = kListed;
    while (!listed && tableSize < 2 * count) tableSize *= 2;
    quint64 printsOnStack[kOnStack];
    std::size_t keysOnStack[kOnStack];
    std::vector<quint64> printsOnHeap;
    std::vector<std::size_t> keysOnHeap;
    if (tableSize > kOnStack) {
        printsOnHeap.resize(std::size_t(tableSize));
        keysOnHeap.resize(std::size_t(tableSize));
    }
    quint64* const prints = tableSize > kOnStack ? printsOnHeap.data() : printsOnStack;
    std::size_t* const keys = tableSize > kOnStack ? keysOnHeap.data() : keysOnStack;
    if (!listed) std::memset(prints, 0, std::size_t(tableSize) * sizeof *prints);  // 0: a free slot
    qsizetype seen = 0;
    for (std::size_t k = index + 1; k < end; k = doc.after(k + 1)) {
        const QByteArrayView name = doc.text(k);
        const quint64 print = keyPrint(name.data(), name.size());
        auto repeated = [&](qsizetype slot) { return prints[slot] == print && doc.text(keys[slot]) == name; };
        qsizetype slot = listed ? seen : qsizetype((print >> 32) & quint64(tableSize - 1));
        bool twice = false;
        if (listed) {
            for (qsizetype j = 0; j < seen && !twice; ++j) twice = repeated(j);
        } else {
            for (; prints[slot] && !twice; slot = (slot + 1) & (tableSize - 1)) twice = repeated(slot);
        }
        if (twice) {
            QString key = QString::fromUtf8(name);
            if (doc.marked) unmark(key);
            throw JsonDecodeError(at.toString(), invalid(QStringLiteral("the key \"%1\" appears twice in one object.").arg(key)));
        }
        ++seen;
        prints[slot] = print;
        keys[slot] = k;
        const char t = doc.type(k + 1);
        if (t == '[' || t == '{') {
            // Paths name keys as Latin-1; a key outside ASCII may show oddly in a message.
            checkKeys(doc, k + 1, at.member(QLatin1StringView(name.data(), name.size())));
        }
    }
}

// Keys are short: compared in place rather than through a call to memcmp.
bool sameKey(QByteArrayView name, QLatin1StringView key) {
    if (name.size() != key.size()) return false;
    const char* a = name.data();
    const char* b = key.data();
    qsizetype n = key.size();
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++) return false;
    return true;
}

bool isAscii(QLatin1StringView key) {
    quint64 bits = 0;
    qsizetype i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, key.data() + i, 8);
        bits |= word;
    }
    for (; i < key.size(); ++i) bits |= quint64(static_cast<unsigned char>(key.data()[i]));
    return (bits & 0x8080808080808080ull) == 0;
}

}  // namespace

// ---- JsonDocument ----------------------------------------------------------------------

JsonDocument::JsonDocument(std::unique_ptr<detail::ParsedJson> data) : data_(std::move(data)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() {
    if (!data_ || !threadBuffersLive) return;
    ThreadBuffers& buffers = threadBuffers();
    const std::size_t capacity = data_->document.capacity();
    if (!buffers.spare && capacity > 0 && capacity <= kKeptCapacity) buffers.spare = std::move(data_->document);
}

JsonDocument JsonDocument::parse(const QByteArray& bytes) {
    auto data = std::make_unique<ParsedJson>();
    simdjson::error_code error = parseInto(*data, bytes);
    if (error == simdjson::STRING_ERROR) {
        if (const auto marked = markLoneSurrogates(bytes)) {
            error = parseInto(*data, *marked);
            data->marked = true;
        }
    }
    if (error != simdjson::SUCCESS) throw JsonDecodeError(QString(), describe(error));
    data->words = data->document.tape.get();
    data->strings = data->document.string_buf.get();
    const char rootType = data->type(1);
    if (rootType == '[' || rootType == '{') checkKeys(*data, 1, JsonPath{});
    return JsonDocument(std::move(data));
}

JsonNode JsonDocument::root() const& { return JsonNode(data_.get(), 1); }

JsonDocument JsonDocument::fromQt(const QJsonValue& value) {
    JsonWriter out;
    out.value(value);
    return parse(out.take());
}

// ---- JsonNode --------------------------------------------------------------------------

QString JsonNode::typeName() const {
    switch (kind()) {
    case Kind::missing: return QStringLiteral("nothing");
    case Kind::null: return QStringLiteral("null");
    case Kind::boolean: return QStringLiteral("Bool");
    case Kind::number: return QStringLiteral("Number");
    case Kind::string: return QStringLiteral("String");
    case Kind::array: return QStringLiteral("Array");
    case Kind::object: return QStringLiteral("Dictionary");
    }
    return QStringLiteral("unknown");
}

bool JsonNode::toBool() const { return doc_ && doc_->type(index_) == 't'; }

JsonNode::NumberForm JsonNode::numberForm() const {
    switch (doc_ ? doc_->type(index_) : 'd') {
    case 'l': return NumberForm::int64;
    case 'u': return NumberForm::uint64;
    default: return NumberForm::floating;
    }
}

qint64 JsonNode::toInt64() const { return isNumber() ? qint64(parsed(doc_).numberBits(index_)) : 0; }

quint64 JsonNode::toUInt64() const { return isNumber() ? parsed(doc_).numberBits(index_) : 0; }

double JsonNode::toDouble() const {
    if (!isNumber()) return 0;
    const quint64 bits = parsed(doc_).numberBits(index_);
    switch (doc_->type(index_)) {
    case 'l': return double(qint64(bits));
    case 'u': return double(bits);
    default: {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    }
}

QByteArrayView JsonNode::utf8() const { return isString() ? parsed(doc_).text(index_) : QByteArrayView(); }

QString JsonNode::toString() const {
    if (!isString()) return {};
    QString text = QString::fromUtf8(parsed(doc_).text(index_));
    if (parsed(doc_).marked) unmark(text);
    return text;
}

qsizetype JsonNode::size() const { return isArray() || isObject() ? parsed(doc_).count(index_) : 0; }

std::size_t JsonNode::after() const { return parsed(doc_).after(index_); }

JsonNode::ElementIterator& JsonNode::ElementIterator::operator++() {
    index_ = parsed(doc_).after(index_);
    return *this;
}

JsonNode::MemberIterator& JsonNode::MemberIterator::operator++() {
    index_ = parsed(doc_).after(index_ + 1);
    return *this;
}

JsonNode::Range<JsonNode::ElementIterator> JsonNode::elements() const {
    if (!isArray()) return {ElementIterator(doc_, index_), ElementIterator(doc_, index_)};
    return {ElementIterator(doc_, index_ + 1), ElementIterator(doc_, parsed(doc_).containerEnd(index_) - 1)};
}

JsonNode::Range<JsonNode::MemberIterator> JsonNode::members() const {
    if (!isObject()) return {MemberIterator(doc_, index_), MemberIterator(doc_, index_)};
    return {MemberIterator(doc_, index_ + 1), MemberIterator(doc_, parsed(doc_).containerEnd(index_) - 1)};
}

JsonNode JsonNode::member(QLatin1StringView key) const {
    if (!isObject()) return {};
    const QByteArray utf8Key = isAscii(key) ? QByteArray() : QString(key).toUtf8();
    const QLatin1StringView wanted = utf8Key.isNull() ? key : QLatin1StringView(utf8Key);
    for (const auto& m : members())
        if (sameKey(parsed(doc_).text(m.key().index_), wanted)) return m.value();
    return {};
}

QJsonValue JsonNode::toQt() const {
    switch (kind()) {
    case Kind::missing: return QJsonValue(QJsonValue::Undefined);
    case Kind::null: return QJsonValue(QJsonValue::Null);
    case Kind::boolean: return toBool();
    case Kind::number: return numberForm() == NumberForm::int64 ? QJsonValue(toInt64()) : QJsonValue(toDouble());
    case Kind::string: return toString();
    case Kind::array: {
        QJsonArray out;
        for (const JsonNode e : elements()) out.append(e.toQt());
        return out;
    }
    case Kind::object: {
        QJsonObject out;
        for (const auto& m : members()) out.insert(m.key().toString(), m.value().toQt());
        return out;
    }
    }
    return {};
}

// ---- JsonIn's key search ---------------------------------------------------------------

JsonIn& JsonIn::operator=(const JsonIn& other) {
    object_ = other.object_;
    path_ = other.path_;
    cursor_ = other.cursor_;
    owned_ = other.owned_;
    index_.reset();
    indexMask_ = 0;
    return *this;
}

JsonIn::~JsonIn() = default;

void JsonIn::buildIndex() const {
    const ParsedJson& doc = parsed(object_.doc_);
    const qsizetype count = object_.size();
    quint32 size = 8;
    while (size < 2 * quint64(count)) size *= 2;
    index_ = std::make_unique<quint32[]>(size);  // zeroed: every slot free
    indexMask_ = size - 1;
    const std::size_t end = doc.containerEnd(object_.index_) - 1;
    for (std::size_t k = object_.index_ + 1; k < end; k = doc.after(k + 1)) {
        const QByteArrayView name = doc.text(k);
        quint32 slot = quint32(keyPrint(name.data(), name.size()) >> 32) & indexMask_;
        while (index_[slot]) slot = (slot + 1) & indexMask_;
        index_[slot] = quint32(k);
    }
}

JsonNode JsonIn::find(QLatin1StringView key) const {
    if (!object_.doc_) return {};
    const ParsedJson& doc = parsed(object_.doc_);
    if (doc.type(object_.index_) != '{') return {};
    const std::size_t end = doc.containerEnd(object_.index_) - 1;
    std::size_t found = 0;
    if (cursor_ < end && sameKey(doc.text(cursor_), key)) {
        found = cursor_;
    } else {
        if (!index_) buildIndex();
        for (quint32 slot = quint32(keyPrint(key.data(), key.size()) >> 32) & indexMask_; index_[slot];
             slot = (slot + 1) & indexMask_) {
            if (sameKey(doc.text(index_[slot]), key)) {
                found = index_[slot];
                break;
            }
        }
    }
    if (found) {
        cursor_ = doc.after(found + 1);
        return JsonNode(&doc, found + 1);
    }
    // Keys are compared as bytes: one outside ASCII is looked for again in its UTF-8 form.
    return isAscii(key) ? JsonNode() : object_.member(key);
}

}  // namespace velmora
