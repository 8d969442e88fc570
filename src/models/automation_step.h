#pragma once
// The pieces of an automation rule: conditions and steps with their JSON forms, the open
// enumerations that keep names this version does not know, and the editor's small catalogues.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/hashing.h"
#include "foundation/json_coding.h"

namespace velmora {

// An enumeration whose unknown raw texts are kept in the case `other` and written back
// unchanged. `C` lists its named cases in an EnumTable (without `other`).
template <class C>
struct OpenRawEnum {
    C value = C::other;
    QString otherText;  // only for `other`

    static OpenRawEnum fromRaw(const QString& text) {
        if (auto known = enumFromRaw<C>(text)) return {*known, {}};
        return {C::other, text};
    }
    static OpenRawEnum of(C known) { return {known, {}}; }
    bool isOther() const { return value == C::other; }
    QString rawValue() const { return isOther() ? otherText : QString(velmora::rawValue(value)); }
    friend bool operator==(const OpenRawEnum&, const OpenRawEnum&) = default;
};

// The named cases hash by their position; `other` by the count of named cases, then its text.
template <class C>
size_t qHash(const OpenRawEnum<C>& e, size_t seed = 0) {
    Hasher h(seed);
    if (e.isOther()) return h.addWord(EnumTable<C>::values.size()).add(e.otherText).result();
    for (std::size_t i = 0; i < EnumTable<C>::values.size(); ++i)
        if (EnumTable<C>::values[i].value == e.value) return h.addWord(i).result();
    return h.result();
}

template <class C>
struct JsonCoder<OpenRawEnum<C>> {
    static OpenRawEnum<C> decode(JsonNode v, const JsonPath& at) {
        return OpenRawEnum<C>::fromRaw(JsonCoder<QString>::decode(v, at));
    }
    static void encode(const OpenRawEnum<C>& v, JsonWriter& out) { out.string(v.rawValue()); }
};

enum class AutomationStepKindCase { createTask, runAiMember, notify, callConnection, other };
enum class AutomationOperatorCase { eq, neq, contains, notContains, isOneOf, greaterThan, lessThan, exists, missing, other };
enum class AutomationMethod { get, post, put, patch, delete_ };

template <>
struct EnumTable<AutomationStepKindCase> {
    static constexpr std::array values{
        EnumCase{AutomationStepKindCase::createTask, "create_task"}, EnumCase{AutomationStepKindCase::runAiMember, "run_ai_member"},
        EnumCase{AutomationStepKindCase::notify, "notify"}, EnumCase{AutomationStepKindCase::callConnection, "call_connection"}};
};
template <>
struct EnumTable<AutomationOperatorCase> {
    static constexpr std::array values{
        EnumCase{AutomationOperatorCase::eq, "eq"},         EnumCase{AutomationOperatorCase::neq, "neq"},
        EnumCase{AutomationOperatorCase::contains, "contains"}, EnumCase{AutomationOperatorCase::notContains, "not_contains"},
        EnumCase{AutomationOperatorCase::isOneOf, "in"},     EnumCase{AutomationOperatorCase::greaterThan, "gt"},
        EnumCase{AutomationOperatorCase::lessThan, "lt"},    EnumCase{AutomationOperatorCase::exists, "exists"},
        EnumCase{AutomationOperatorCase::missing, "missing"}};
};
template <>
struct EnumTable<AutomationMethod> {
    static constexpr std::array values{EnumCase{AutomationMethod::get, "GET"}, EnumCase{AutomationMethod::post, "POST"},
                                       EnumCase{AutomationMethod::put, "PUT"}, EnumCase{AutomationMethod::patch, "PATCH"},
                                       EnumCase{AutomationMethod::delete_, "DELETE"}};
    static constexpr AutomationMethod fallback = AutomationMethod::get;
};

using AutomationStepKind = OpenRawEnum<AutomationStepKindCase>;
using AutomationOperator = OpenRawEnum<AutomationOperatorCase>;

// Whether a condition with this operator compares against a value (`other` does).
bool takesValue(const AutomationOperator& op);

struct AutomationStep {
    QUuid id;  // for the screens only; every decoding gives a fresh one
    AutomationStepKind kind = AutomationStepKind::of(AutomationStepKindCase::createTask);
    QString title;
    std::optional<QUuid> projectId;
    std::optional<QUuid> assigneeId;
    std::optional<QString> priority;
    std::optional<QString> taskDescription;
    std::optional<QUuid> aiMemberId;
    std::optional<QString> brief;
    QString target = QStringLiteral("admins");
    std::optional<QString> body;
    std::optional<QUuid> connectionId;
    AutomationMethod method = AutomationMethod::get;
    QString path;
    std::optional<bool> approve;

    // A step with every default and a fresh id.
    static AutomationStep makeNew();

    static AutomationStep fromJson(const JsonIn& in);
    // Writes only the keys of its kind; a step of an unknown kind throws JsonEncodeError.
    void toJson(JsonOut& out) const;
    friend bool operator==(const AutomationStep&, const AutomationStep&) = default;
};
size_t qHash(const AutomationStep& value, size_t seed = 0);

struct AutomationCondition {
    QUuid id;  // for the screens only; every decoding gives a fresh one
    QString field;  // dotted path of a value of the event, e.g. "task.priority"
    AutomationOperator op = AutomationOperator::of(AutomationOperatorCase::eq);
    std::optional<QString> value;

    static AutomationCondition makeNew();
    // "priority is high", "where it came from is filled in"
    QString phrase() const;

    static AutomationCondition fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AutomationCondition&, const AutomationCondition&) = default;
};
size_t qHash(const AutomationCondition& value, size_t seed = 0);

struct AutomationNotifyTarget {
    QString value;  // what a notify step stores in `target`
    QString label;
    bool needsEvent = false;  // the people come from the task of the triggering event

    static const QList<AutomationNotifyTarget>& all();
    friend bool operator==(const AutomationNotifyTarget&, const AutomationNotifyTarget&) = default;
};
size_t qHash(const AutomationNotifyTarget& value, size_t seed = 0);

struct AutomationEventField {
    QString path;
    QString label;
    QList<QString> options;  // empty for free text

    static const QList<AutomationEventField>& taskFields();
    static const QList<AutomationEventField>& pageFields();
    friend bool operator==(const AutomationEventField&, const AutomationEventField&) = default;
};
size_t qHash(const AutomationEventField& value, size_t seed = 0);

struct AutomationConnectionOption {
    QUuid id;
    QString label;
    bool allowWrites = false;  // false: read only, only GET calls

    friend bool operator==(const AutomationConnectionOption&, const AutomationConnectionOption&) = default;
};
size_t qHash(const AutomationConnectionOption& value, size_t seed = 0);

}  // namespace velmora
