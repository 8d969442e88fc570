#pragma once
// JSON text parsed once (by simdjson) and read in place: the records' decoders walk a
// JsonDocument through JsonNode views, with no QJsonDocument or QJsonObject in between.
//
// Parsing is strict: the text must be one whole JSON value in valid UTF-8, numbers must fit
// a 64-bit integer or a double, no object may name a key twice, and nesting stops at
// JsonDocument::maxDepth. Anything else is a JsonDecodeError, never part of a value.
// Escaped lone surrogates ("\ud800") are valid JSON and read into the QString unchanged.
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora {

namespace detail {
// The parser's output (see json_document.cpp). Its first part is here so that asking a node
// for its kind stays inline: each value is a 64-bit word with its type letter in the top byte.
struct JsonTape {
    const std::uint64_t* words = nullptr;
    const std::uint8_t* strings = nullptr;
    char type(std::size_t i) const { return char(words[i] >> 56); }
};
struct ParsedJson;
}  // namespace detail

// One value inside a JsonDocument, valid while the document lives. A default-constructed
// node is "missing": the value of a key an object does not have.
class JsonNode {
public:
    enum class Kind : quint8 { missing, null, boolean, number, string, array, object };
    // How a number was written: a whole number that fits qint64, a larger whole number that
    // fits quint64, or anything else (a fraction or exponent) as a double.
    enum class NumberForm : quint8 { int64, uint64, floating };

    JsonNode() = default;

    Kind kind() const {
        if (!doc_) return Kind::missing;
        switch (type()) {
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
    bool isMissing() const { return doc_ == nullptr; }
    bool isNull() const { return doc_ && type() == 'n'; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isNumber() const { return kind() == Kind::number; }
    bool isString() const { return doc_ && type() == '"'; }
    bool isArray() const { return doc_ && type() == '['; }
    bool isObject() const { return doc_ && type() == '{'; }
    // "Bool", "Number", "String", "Array", "Dictionary", "null" or "nothing", for messages.
    QString typeName() const;

    bool toBool() const;
    NumberForm numberForm() const;
    qint64 toInt64() const;    // for NumberForm::int64
    quint64 toUInt64() const;  // for NumberForm::uint64
    double toDouble() const;   // any number
    QString toString() const;  // a string's text
    // A string's text as UTF-8, without copying. Text holding escaped lone surrogates has no
    // UTF-8 form; it then gives bytes no ASCII pattern matches, so read it with toString().
    QByteArrayView utf8() const;
    // Number of elements of an array or members of an object.
    qsizetype size() const;

    // Linear lookup of a member of an object; missing when absent. JsonIn keeps a cursor and
    // is faster for reading many keys of one object.
    JsonNode member(QLatin1StringView key) const;
    // Qt's form of the value (Undefined for a missing node): for callers that still need it.
    QJsonValue toQt() const;

    class ElementIterator;
    class MemberIterator;
    template <class It>
    struct Range {
        It first, last;
        It begin() const { return first; }
        It end() const { return last; }
    };
    Range<ElementIterator> elements() const;  // an array's elements in order
    Range<MemberIterator> members() const;    // an object's members in order

private:
    JsonNode(const detail::JsonTape* doc, std::size_t index) : doc_(doc), index_(index) {}
    std::size_t after() const;  // the position of the value that follows this one
    char type() const { return doc_->type(index_); }

    const detail::JsonTape* doc_ = nullptr;
    std::size_t index_ = 0;

    friend class JsonDocument;
    friend class JsonIn;
};

class JsonNode::ElementIterator {
public:
    JsonNode operator*() const { return JsonNode(doc_, index_); }
    ElementIterator& operator++();
    bool operator==(const ElementIterator& other) const { return index_ == other.index_; }

private:
    ElementIterator(const detail::JsonTape* doc, std::size_t index) : doc_(doc), index_(index) {}
    const detail::JsonTape* doc_;
    std::size_t index_;
    friend class JsonNode;
};

class JsonNode::MemberIterator {
public:
    JsonNode key() const { return JsonNode(doc_, index_); }  // a string node
    JsonNode value() const { return JsonNode(doc_, index_ + 1); }
    const MemberIterator& operator*() const { return *this; }
    MemberIterator& operator++();
    bool operator==(const MemberIterator& other) const { return index_ == other.index_; }

private:
    MemberIterator(const detail::JsonTape* doc, std::size_t index) : doc_(doc), index_(index) {}
    const detail::JsonTape* doc_;
    std::size_t index_;
    friend class JsonNode;
};

class JsonDocument {
public:
    static constexpr std::size_t maxDepth = 512;

    // Parses UTF-8 JSON text; JsonDecodeError (at the top level, or at the object holding a
    // repeated key) when it is not one well-formed value.
    static JsonDocument parse(const QByteArray& bytes);
    // A document holding Qt's value (written out and parsed again).
    static JsonDocument fromQt(const QJsonValue& value);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    JsonNode root() const&;
    JsonNode root() const&& = delete;  // a node of a temporary document would outlive it

private:
    explicit JsonDocument(std::unique_ptr<detail::ParsedJson> data);
    std::unique_ptr<detail::ParsedJson> data_;
};

}  // namespace velmora
