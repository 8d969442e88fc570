#include "foundation/json_document.h"

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/json_coding.h"

// The parsed form is simdjson's DOM "tape" (documented in its tape.md): one 64-bit word per
// value, the type letter in the top byte. Strings point into a buffer where each is stored as
// a 32-bit length, the UTF-8 bytes and a NUL; numbers take a second word with their bits; an
// array or object start word holds the position after its end word and its element count.
// Reading the tape directly lets JsonIn find keys with a cursor and convert text once.

namespace velmora {
namespace detail {

struct ParsedJson {
    simdjson::dom::document document;
    const std::uint64_t* tape = nullptr;
    const std::uint8_t* strings = nullptr;
    // Set when the text held escaped lone surrogates: UTF-8 cannot carry them, so they were
    // marked before parsing (see markLoneSurrogates) and strings are unmarked when read.
    bool marked = false;

    char type(std::size_t i) const { return char(tape[i] >> 56); }
    quint64 payload(std::size_t i) const { return tape[i] & simdjson::internal::JSON_VALUE_MASK; }
    std::size_t containerEnd(std::size_t i) const { return std::size_t(quint32(tape[i])); }  // after the end word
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
    quint64 numberBits(std::size_t i) const {
        quint64 bits;
        std::memcpy(&bits, &tape[i + 1], sizeof bits);
        return bits;
    }
};

}  // namespace detail

namespace {

using detail::ParsedJson;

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

// One parser per thread: its buffers are reused from one document to the next, unless a
// large document grew them, which are then given back.
constexpr std::size_t kKeptParserCapacity = std::size_t(1) << 20;

struct ThreadParser {
    std::optional<simdjson::dom::parser> parser;

    simdjson::dom::parser& get() {
        if (!parser) {
            parser.emplace();
            if (parser->allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, JsonDocument::maxDepth) != simdjson::SUCCESS)
                throw JsonDecodeError(QString(), describe(simdjson::MEMALLOC));
        }
        return *parser;
    }
    void trim() {
        if (parser && parser->capacity() > kKeptParserCapacity) parser.reset();
    }
};

simdjson::error_code parseInto(ParsedJson& out, const QByteArray& bytes) {
    static thread_local ThreadParser threadParser;
    simdjson::dom::parser& parser = threadParser.get();
    // simdjson reads a little past the end of the text: a buffer with that much room to spare
    // is read in place, any other is copied first. (data_ptr() only looks; it never detaches.)
    const bool padded = const_cast<QByteArray&>(bytes).data_ptr().freeSpaceAtEnd() >= qsizetype(simdjson::SIMDJSON_PADDING);
    const auto result = parser.parse_into_document(out.document, bytes.constData(), std::size_t(bytes.size()), !padded);
    threadParser.trim();
    return result.error();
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
    // A cheap fingerprint per key (length and up to 16 of its bytes) finds the candidates;
    // only keys with equal fingerprints are compared whole.
    QVarLengthArray<quint64, 48> prints;
    QVarLengthArray<std::size_t, 48> keys;
    for (std::size_t k = index + 1; k < end; k = doc.after(k + 1)) {
        const QByteArrayView name = doc.text(k);
        quint64 head = 0;
        quint64 tail = 0;
        std::memcpy(&head, name.data(), std::min<std::size_t>(8, name.size()));
        if (name.size() > 8) std::memcpy(&tail, name.data() + name.size() - 8, 8);
        const quint64 print = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ quint64(name.size());
        for (qsizetype j = 0; j < prints.size(); ++j) {
            if (prints[j] == print && doc.text(keys[j]) == name) {
                QString key = QString::fromUtf8(name);
                if (doc.marked) unmark(key);
                throw JsonDecodeError(at.toString(), invalid(QStringLiteral("the key \"%1\" appears twice in one object.").arg(key)));
            }
        }
        prints.append(print);
        keys.append(k);
        const char t = doc.type(k + 1);
        if (t == '[' || t == '{') {
            // Paths name keys as Latin-1; a key outside ASCII may show oddly in a message.
            checkKeys(doc, k + 1, at.member(QLatin1StringView(name.data(), name.size())));
        }
    }
}

bool sameKey(QByteArrayView name, QLatin1StringView key) {
    return name.size() == key.size() && std::memcmp(name.data(), key.data(), std::size_t(key.size())) == 0;
}

bool isAscii(QLatin1StringView key) {
    for (const char c : key)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

// ---- JsonDocument ----------------------------------------------------------------------

JsonDocument::JsonDocument(std::unique_ptr<detail::ParsedJson> data) : data_(std::move(data)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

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
    data->tape = data->document.tape.get();
    data->strings = data->document.string_buf.get();
    const char rootType = data->type(1);
    if (rootType == '[' || rootType == '{') checkKeys(*data, 1, JsonPath{});
    return JsonDocument(std::move(data));
}

JsonDocument JsonDocument::fromQt(const QJsonValue& value) {
    JsonWriter out;
    out.value(value);
    return parse(out.take());
}

// ---- JsonNode --------------------------------------------------------------------------

JsonNode::Kind JsonNode::kind() const {
    if (!doc_) return Kind::missing;
    switch (doc_->type(index_)) {
    case 'n': return Kind::null;
    case 't':
    case 'f': return Kind::boolean;
    case 'l':
    case 'u':
    case 'd': return Kind::number;
    case '"': return Kind::string;
    case '[': return Kind::array;
    case '{': return Kind::object;
    default: return Kind::missing;
    }
}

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

qint64 JsonNode::toInt64() const { return isNumber() ? qint64(doc_->numberBits(index_)) : 0; }

quint64 JsonNode::toUInt64() const { return isNumber() ? doc_->numberBits(index_) : 0; }

double JsonNode::toDouble() const {
    if (!isNumber()) return 0;
    const quint64 bits = doc_->numberBits(index_);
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

QByteArrayView JsonNode::utf8() const { return isString() ? doc_->text(index_) : QByteArrayView(); }

QString JsonNode::toString() const {
    if (!isString()) return {};
    QString text = QString::fromUtf8(doc_->text(index_));
    if (doc_->marked) unmark(text);
    return text;
}

qsizetype JsonNode::size() const {
    const Kind k = kind();
    if (k != Kind::array && k != Kind::object) return 0;
    const auto count = quint32(doc_->tape[index_] >> 32) & simdjson::internal::JSON_COUNT_MASK;
    if (count < simdjson::internal::JSON_COUNT_MASK) return qsizetype(count);
    // The count saturates; count by walking instead.
    qsizetype n = 0;
    if (k == Kind::array) {
        for ([[maybe_unused]] const JsonNode e : elements()) ++n;
    } else {
        for ([[maybe_unused]] const auto& m : members()) ++n;
    }
    return n;
}

std::size_t JsonNode::after() const { return doc_->after(index_); }

JsonNode::ElementIterator& JsonNode::ElementIterator::operator++() {
    index_ = doc_->after(index_);
    return *this;
}

JsonNode::MemberIterator& JsonNode::MemberIterator::operator++() {
    index_ = doc_->after(index_ + 1);
    return *this;
}

JsonNode::Range<JsonNode::ElementIterator> JsonNode::elements() const {
    if (!isArray()) return {ElementIterator(doc_, index_), ElementIterator(doc_, index_)};
    return {ElementIterator(doc_, index_ + 1), ElementIterator(doc_, doc_->containerEnd(index_) - 1)};
}

JsonNode::Range<JsonNode::MemberIterator> JsonNode::members() const {
    if (!isObject()) return {MemberIterator(doc_, index_), MemberIterator(doc_, index_)};
    return {MemberIterator(doc_, index_ + 1), MemberIterator(doc_, doc_->containerEnd(index_) - 1)};
}

JsonNode JsonNode::member(QLatin1StringView key) const {
    if (!isObject()) return {};
    const QByteArray utf8Key = isAscii(key) ? QByteArray() : QString(key).toUtf8();
    const QLatin1StringView wanted = utf8Key.isNull() ? key : QLatin1StringView(utf8Key);
    for (const auto& m : members())
        if (sameKey(doc_->text(m.key().index_), wanted)) return m.value();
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

JsonNode JsonIn::find(QLatin1StringView key) const {
    const ParsedJson* doc = object_.doc_;
    if (!doc || doc->type(object_.index_) != '{') return {};
    if (!isAscii(key)) return object_.member(key);
    const std::size_t first = object_.index_ + 1;
    const std::size_t end = doc->containerEnd(object_.index_) - 1;
    for (std::size_t k = cursor_; k < end; k = doc->after(k + 1)) {
        if (sameKey(doc->text(k), key)) {
            cursor_ = doc->after(k + 1);
            return JsonNode(doc, k + 1);
        }
    }
    for (std::size_t k = first; k < cursor_ && k < end; k = doc->after(k + 1)) {
        if (sameKey(doc->text(k), key)) {
            cursor_ = doc->after(k + 1);
            return JsonNode(doc, k + 1);
        }
    }
    return {};
}

}  // namespace velmora
