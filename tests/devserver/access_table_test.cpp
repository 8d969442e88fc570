// Who may do what to every table of the public schema, through the gateway: an outsider, an
// anonymous caller, and a workspace's member, admin and owner try to read, insert, update
// (filtered, unfiltered, and pointing the row's foreign keys at another workspace's rows) and
// delete one row of the workspace. A table added to the schema needs its row in kTables.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "support/local_backend.h"

namespace velmora::test {
namespace {

using namespace Qt::StringLiterals;

// One row of a workspace and who of the workspace may do what with it, as letters: M(ember),
// A(dmin), O(wner). Nobody outside the workspace and no anonymous caller may do anything, except
// that X lets anyone signed in read a row that belongs to no workspace.
//   row:      the row, in JSON. {<table>} stands for the id of that table's row in the same
//             workspace, {new:<table>} for a fresh row of that table, {owner}, {admin}, {member}
//             and {ai} for the workspace's people (profile ids). Its key columns name it.
//   existing: the row is not inserted but already there (made by signing up or by creating the
//             workspace) and found with this filter; `row` is then only what the insert cases send.
//   change:   a harmless change, in JSON, for the update cases.
// Rows come in the order they can be made: a row refers only to rows above it.
struct TableAccess {
    const char* table;
    const char* row;
    const char* existing;
    const char* change;
    const char* read;
    const char* insert;
    const char* update;
    const char* remove;
};

const std::vector<TableAccess>& tables() {
    static const std::vector<TableAccess> list{
        // People and workspaces.
        {"profiles", R"({"id":"{member}"})", "id=eq.{member}", R"({"headline":"Changed"})", "MAO", "M", "M", ""},
        {"workspaces", R"({"name":"Another","owner_id":"{member}"})", "id=eq.{workspaces}", R"({"name":"Renamed"})",
         "MAO", "M", "AO", "O"},
        {"workspace_members", R"({"workspace_id":"{workspaces}","user_id":"{member}","role":"member"})",
         "workspace_id=eq.{workspaces}&user_id=eq.{member}", R"({"leaderboard_visible":false})", "MAO", "", "MAO",
         "MAO"},
        {"invitations",
         R"({"workspace_id":"{workspaces}","email":"guest@example.test","role":"member","invited_by":"{owner}","status":"approved"})",
         nullptr, R"({"email":"other@example.test"})", "MAO", "O", "AO", "AO"},  // it names the owner as its sender
        // Projects and templates.
        {"project_areas", R"({"workspace_id":"{workspaces}","name":"Area","owner_id":"{member}"})", nullptr,
         R"({"name":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"project_templates", R"({"workspace_id":"{workspaces}","name":"Template","area_id":"{project_areas}"})", nullptr,
         R"({"name":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"projects",
         R"({"workspace_id":"{workspaces}","name":"Project","area_id":"{project_areas}","template_id":"{project_templates}","lead_id":"{member}"})",
         nullptr, R"({"name":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"template_tasks", R"({"template_id":"{project_templates}","title":"Step","default_assignee_id":"{member}"})",
         nullptr, R"({"title":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"template_checklist_items", R"({"template_task_id":"{template_tasks}","title":"Check"})", nullptr,
         R"({"title":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"template_task_dependencies",
         R"({"template_task_id":"{template_tasks}","blocked_by_template_task_id":"{template_tasks}"})", nullptr,
         R"({"blocked_by_template_task_id":"{template_tasks}"})", "MAO", "MAO", "MAO", "MAO"},
        {"playbook_runs",
         R"({"workspace_id":"{workspaces}","template_id":"{project_templates}","project_id":"{projects}","name":"Run","started_by":"{member}"})",
         nullptr, R"({"name":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"project_attachments",
         R"({"project_id":"{projects}","file_name":"a.txt","file_url":"project/a.txt","uploaded_by":"{member}"})",
         nullptr, R"({"file_name":"b.txt"})", "MAO", "MAO", "MAO", "MAO"},
        {"project_dependencies",
         R"({"project_id":"{projects}","blocked_by_project_id":"{projects}","created_by":"{member}"})", nullptr,
         R"({"created_by":"{member}"})", "MAO", "MAO", "MAO", "MAO"},
        // Tasks.
        {"task_series", R"({"project_id":"{projects}","title":"Series","created_by":"{member}"})", nullptr,
         R"({"title":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"tasks",
         R"({"project_id":"{projects}","title":"Task","created_by":"{member}","left_off_by":"{member}","series_id":"{task_series}","playbook_run_id":"{playbook_runs}","template_task_id":"{template_tasks}"})",
         nullptr, R"({"title":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"task_assignees", R"({"task_id":"{tasks}","user_id":"{member}","assigned_by":"{owner}"})", nullptr,
         R"({"assigned_by":"{owner}"})", "MAO", "MAO", "MAO", "MAO"},
        {"task_watchers", R"({"task_id":"{tasks}","user_id":"{member}","created_by":"{owner}"})", nullptr,
         R"({"created_by":"{owner}"})", "MAO", "MAO", "MAO", "MAO"},
        {"checklist_items", R"({"task_id":"{tasks}","title":"Item"})", nullptr, R"({"title":"Renamed"})", "MAO", "MAO",
         "MAO", "MAO"},
        {"task_dependencies", R"({"task_id":"{tasks}","blocked_by_task_id":"{new:tasks}","created_by":"{member}"})",
         nullptr, R"({"created_by":"{member}"})", "MAO", "MAO", "MAO", "MAO"},
        {"task_attachments", R"({"task_id":"{tasks}","file_name":"a.txt","file_url":"t/a.txt","uploaded_by":"{member}"})",
         nullptr, R"({"file_name":"b.txt"})", "MAO", "MAO", "MAO", "MAO"},
        // Comments are written through post_task_comment.
        {"task_comments", R"({"task_id":"{tasks}","author_id":"{member}","body":"Hello"})", nullptr,
         R"({"body":"Edited"})", "MAO", "", "M", "M"},
        {"task_email_context", R"({"task_id":"{tasks}","subject":"Mail"})", nullptr, R"({"subject":"Other"})", "MAO",
         "", "", ""},
        // Written by the GitHub function; read by whoever can read the task.
        {"task_github_issues", R"({"task_id":"{tasks}","repo_full_name":"velmora/app","issue_number":1})", nullptr,
         R"({"issue_state":"closed"})", "MAO", "", "", ""},
        {"github_pr_links", R"({"task_id":"{tasks}","repo_full_name":"velmora/app","pr_number":2})", nullptr,
         R"({"pr_state":"merged"})", "MAO", "", "", ""},
        // Calendar. The member keeps the default calendar visibility, "busy": teammates see
        // their time through the calendar procedures, not their events' titles.
        {"calendar_blocks",
         R"({"task_id":"{tasks}","user_id":"{member}","created_by":"{member}","start_time":"2030-01-07T09:00:00Z","end_time":"2030-01-07T10:00:00Z"})",
         nullptr, R"({"source":"focus"})", "MAO", "MAO", "MAO", "MAO"},
        {"calendar_events",
         R"({"workspace_id":"{workspaces}","user_id":"{member}","title":"Event","start_time":"2030-01-07T09:00:00Z","end_time":"2030-01-07T10:00:00Z"})",
         nullptr, R"({"title":"Renamed"})", "M", "M", "M", "M"},
        {"calendar_event_responses",
         R"({"event_id":"{calendar_events}","user_id":"{member}","email":"member@example.test","response":"accepted"})",
         nullptr, R"({"response":"declined"})", "MAO", "", "", ""},
        {"time_slots",
         R"({"workspace_id":"{workspaces}","user_id":"{member}","title":"Slot","area_id":"{project_areas}","start_time":"2030-01-07T09:00:00Z","end_time":"2030-01-07T10:00:00Z"})",
         nullptr, R"({"title":"Renamed"})", "MAO", "M", "M", "M"},
        // The member holds the slot; the admin has a place in it.
        {"time_slot_members", R"({"slot_id":"{time_slots}","user_id":"{admin}","added_by":"{member}"})", nullptr,
         R"({"status":"accepted"})", "MAO", "M", "MA", "MA"},
        {"availability_rules", R"({"user_id":"{member}","day_of_week":1,"start_time":"09:00","end_time":"17:00"})",
         nullptr, R"({"end_time":"18:00"})", "MAO", "M", "M", "M"},
        {"availability_overrides", R"({"user_id":"{member}","date":"2030-01-07"})", nullptr,
         R"({"is_unavailable":false})", "MAO", "M", "M", "M"},
        // Booking: the admin's link, which any member may read; its addresses are one namespace
        // across workspaces, so the slug names the world. Bookings, their attendees and
        // recordings are written by the service role only.
        {"booking_links",
         R"({"workspace_id":"{workspaces}","owner_id":"{admin}","title":"Intro","slug":"intro-{owner}"})", nullptr,
         R"({"title":"Renamed"})", "MAO", "MAO", "AO", "AO"},
        {"booking_link_participants", R"({"booking_link_id":"{booking_links}","user_id":"{member}","weight":1})",
         nullptr, R"({"weight":2})", "MAO", "AO", "AO", "AO"},
        {"bookings",
         R"({"booking_link_id":"{booking_links}","workspace_id":"{workspaces}","guest_name":"Guest","guest_email":"guest@example.test","start_time":"2030-01-07T09:00:00Z","end_time":"2030-01-07T09:30:00Z","assigned_host_id":"{member}"})",
         nullptr, R"({"status":"cancelled"})", "MAO", "", "", ""},
        {"booking_attendees", R"({"booking_id":"{bookings}","user_id":"{member}"})", nullptr,
         R"({"user_id":"{member}"})", "MAO", "", "", ""},
        // Notifications: the owner writes one to the member, in the owner's own name.
        {"notifications",
         R"({"user_id":"{member}","actor_id":"{owner}","workspace_id":"{workspaces}","type":"comment","title":"Hi","task_id":"{tasks}","project_id":"{projects}"})",
         nullptr, R"({"read_at":"2030-01-01T00:00:00Z"})", "M", "O", "M", "M"},
        {"notification_prefs", R"({"user_id":"{member}"})", "user_id=eq.{member}", R"({"digest_hour":9})", "M", "M",
         "M", "M"},
        {"connection_health", R"({"user_id":"{member}","provider":"google","account_ref":"member@example.test"})", nullptr,
         R"({"state":"broken"})", "M", "M", "M", "M"},
        // AI teammates: rows only.
        {"ai_members", R"({"profile_id":"{ai}","workspace_id":"{workspaces}","role_title":"Helper","created_by":"{owner}"})",
         nullptr, R"({"role_title":"Writer"})", "MAO", "", "AO", ""},
        {"ai_member_workspaces", R"({"ai_member_id":"{ai_members}","workspace_id":"{workspaces}"})", nullptr,
         R"({"created_at":"2030-01-01T00:00:00Z"})", "MAO", "", "", ""},
        {"ai_runs",
         R"({"workspace_id":"{workspaces}","task_id":"{tasks}","ai_member_id":"{ai_members}","requested_by":"{member}"})",
         nullptr, R"({"status":"running"})", "MAO", "", "", ""},
        // Admins keep the AI context, in their own name; admins change and remove lessons, and
        // whoever changes one decided it. Rooms, messages, verdicts, rules, their runs and
        // connections are written through procedures (or by the service role); a verdict is
        // taken back only by its author.
        {"workspace_ai_context", R"({"workspace_id":"{workspaces}","company_identity":"We make tea"})", nullptr,
         R"({"tone_of_voice":"Warm"})", "MAO", "AO", "AO", "AO"},
        {"ai_lessons",
         R"({"workspace_id":"{workspaces}","scope":"member","ai_member_id":"{ai_members}","rule":"Be brief","decided_by":"{member}"})",
         nullptr, R"({"rationale":"Shorter reads better"})", "MAO", "", "AO", "AO"},
        {"ai_chats", R"({"workspace_id":"{workspaces}","ai_member_id":"{ai_members}","opened_by":"{member}"})", nullptr,
         R"({"is_private":false})", "MAO", "", "", ""},
        {"ai_chat_messages",
         R"({"chat_id":"{ai_chats}","author_id":"{member}","body":"Hi","seq":1,"task_id":"{tasks}"})", nullptr,
         R"({"body":"Edited"})", "MAO", "", "", ""},
        {"ai_run_feedback",
         R"({"run_id":"{ai_runs}","workspace_id":"{workspaces}","ai_member_id":"{ai_members}","task_id":"{tasks}","author_id":"{member}","verdict":"good"})",
         nullptr, R"({"comment":"Nice"})", "MAO", "", "", "M"},
        {"automations",
         R"({"workspace_id":"{workspaces}","name":"Rule","trigger_type":"event","created_by":"{member}"})", nullptr,
         R"({"name":"Renamed"})", "MAO", "", "", ""},
        {"automation_runs", R"({"automation_id":"{automations}","workspace_id":"{workspaces}"})", nullptr,
         R"({"status":"done"})", "MAO", "", "", ""},
        {"workspace_connections",
         R"({"workspace_id":"{workspaces}","provider":"http","label":"API","created_by":"{member}"})", nullptr,
         R"({"label":"Renamed"})", "MAO", "", "", ""},
        {"ai_member_connections", R"({"ai_member_id":"{ai_members}","connection_id":"{workspace_connections}"})",
         nullptr, R"({"created_at":"2030-01-01T00:00:00Z"})", "MAO", "AO", "", "AO"},
        // A person's own tokens, in their own workspaces.
        {"api_tokens",
         R"({"user_id":"{member}","workspace_id":"{workspaces}","name":"CLI","token_hash":"hash-{member}","token_prefix":"velmora_pat_00000000"})",
         nullptr, R"({"name":"Renamed"})", "M", "M", "M", ""},
        {"ai_role_presets", R"({"role_title":"Tester","sample_tasks":["Try it"]})", nullptr, R"({"blurb":"Changed"})",
         "XMAO", "", "", ""},
        // Team chat is written through its procedures.
        {"team_chat_sections", R"({"workspace_id":"{workspaces}","name":"Section"})", nullptr, R"({"name":"Renamed"})",
         "MAO", "", "", ""},
        {"team_chat_channels",
         R"({"workspace_id":"{workspaces}","name":"room","project_id":"{projects}","section_id":"{team_chat_sections}","created_by":"{member}"})",
         nullptr, R"({"name":"renamed"})", "MAO", "", "", ""},
        {"team_chat_members", R"({"channel_id":"{team_chat_channels}","user_id":"{member}"})", nullptr,
         R"({"notify":"all"})", "MAO", "", "", ""},
        {"team_chat_messages",
         R"({"channel_id":"{team_chat_channels}","author_id":"{member}","body":"Hi","task_id":"{tasks}"})", nullptr,
         R"({"body":"Edited"})", "MAO", "", "", ""},
        {"team_chat_reactions",
         R"({"message_id":"{team_chat_messages}","channel_id":"{team_chat_channels}","user_id":"{member}","emoji":"+1"})",
         nullptr, R"({"emoji":"-1"})", "MAO", "", "", ""},
        {"team_chat_pins",
         R"({"message_id":"{team_chat_messages}","channel_id":"{team_chat_channels}","pinned_by":"{member}"})", nullptr,
         R"({"pinned_by":"{member}"})", "MAO", "", "", ""},
        {"team_chat_calls", R"({"channel_id":"{team_chat_channels}","caller_id":"{member}","callee_id":"{admin}"})",
         nullptr, R"({"status":"missed"})", "MAO", "", "", ""},
        {"chat_devices", R"({"user_id":"{member}","device":"desk"})", nullptr,
         R"({"seen_at":"2030-01-01T00:00:00Z"})", "M", "", "", ""},
        {"presence_claims", R"({"user_id":"{member}","state":"focus","until":"2099-01-01T00:00:00Z","task_id":"{tasks}"})",
         nullptr, R"({"until":"2098-01-01T00:00:00Z"})", "MAO", "M", "M", "M"},
        // Knowledge.
        {"knowledge_entries",
         R"({"workspace_id":"{workspaces}","title":"Note","source_task_id":"{tasks}","source_comment_id":"{task_comments}","created_by":"{member}"})",
         nullptr, R"({"title":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"knowledge_tags", R"({"workspace_id":"{workspaces}","name":"Tag","slug":"tag","created_by":"{member}"})", nullptr,
         R"({"name":"Renamed"})", "MAO", "MAO", "MAO", "MAO"},
        {"knowledge_entry_tags", R"({"entry_id":"{knowledge_entries}","tag_id":"{knowledge_tags}"})", nullptr,
         R"({"tag_id":"{knowledge_tags}"})", "MAO", "MAO", "MAO", "MAO"},
        {"knowledge_attachments",
         R"({"entry_id":"{knowledge_entries}","file_name":"a.txt","file_url":"knowledge/a.txt","uploaded_by":"{member}"})",
         nullptr, R"({"file_name":"b.txt"})", "MAO", "MAO", "MAO", "MAO"},
        // Recorded calls come from the notetaker; what the app changes goes through "meeting-bot".
        {"meeting_recordings", R"({"workspace_id":"{workspaces}","created_by":"{member}","title":"Meeting"})", nullptr,
         R"({"title":"Renamed"})", "MAO", "", "", ""},
        {"meeting_extracted_tasks",
         R"({"recording_id":"{meeting_recordings}","title":"Follow up","suggested_assignee_id":"{member}","created_task_id":"{tasks}"})",
         nullptr, R"({"title":"Changed"})", "MAO", "", "", ""},
        {"recording_projects", R"({"recording_id":"{meeting_recordings}","project_id":"{projects}","attached_by":"{member}"})",
         nullptr, R"({"attached_by":"{owner}"})", "MAO", "", "", ""},
        // A person's own records.
        {"seen_hints", R"({"user_id":"{member}","hint":"welcome"})", nullptr, R"({"seen_at":"2030-01-01T00:00:00Z"})",
         "M", "", "", ""},
        {"client_versions", R"({"user_id":"{member}","platform":"linux","version":"1.0"})", nullptr,
         R"({"version":"1.1"})", "M", "", "", ""},
        {"calendar_time_back",
         R"({"user_id":"{member}","event_ref":"e1","ended_at":"2030-01-07T09:30:00Z","booked_until":"2030-01-07T10:00:00Z"})",
         nullptr, R"({"booked_until":"2030-01-07T09:45:00Z"})", "M", "M", "M", "M"},
        {"planning_sessions", R"({"user_id":"{member}","kind":"day","period_start":"2030-01-07"})", nullptr,
         R"({"status":"done"})", "M", "M", "M", "M"},
        {"planning_prefs", R"({"user_id":"{member}"})", nullptr, R"({"week_day":2})", "M", "M", "M", "M"},
        {"plan_results_seen", R"({"user_id":"{member}","day":"2030-01-07","outcome":"held"})", nullptr,
         R"({"outcome":"slipped"})", "M", "", "", ""},
        // The arena: the backend awards badges and writes events; a person reacts in their own name.
        {"user_badges", R"({"workspace_id":"{workspaces}","user_id":"{member}","badge_key":"sniper"})", nullptr,
         R"({"badge_key":"marathon"})", "MAO", "", "", ""},
        {"activity_events", R"({"workspace_id":"{workspaces}","actor_id":"{member}","type":"badge_unlocked","badge_key":"sniper"})",
         nullptr, R"({"detail":3})", "MAO", "", "", ""},
        {"activity_reactions", R"({"activity_id":"{activity_events}","user_id":"{member}","emoji":"party"})", nullptr,
         R"({"emoji":"clap"})", "MAO", "M", "", "M"},
        // Referrals are recorded by the backend; a person reads their own code and referrals.
        {"referral_codes", R"({"user_id":"{member}","code":"{member}"})", nullptr, R"({"code":"{owner}"})", "M", "", "",
         ""},
        {"referrals",
         R"({"referrer_id":"{member}","referred_user_id":"{admin}","referred_email":"friend@example.test","status":"converted","reward_cents":500})",
         nullptr, R"({"reward_cents":900})", "M", "", "", ""},
        // Proposed from a person's mail by the Gmail function; only that person reads them.
        {"email_task_suggestions", R"({"user_id":"{member}","subject":"Invoice","proposed_title":"Pay"})", nullptr,
         R"({"status":"dismissed"})", "M", "", "", ""},
    };
    return list;
}

// A table as the schema has it.
struct TableShape {
    QStringList primaryKey;
    QList<QPair<QString, QString>> foreignKeys;  // column → referenced table
    QStringList guardedColumns;                   // the keys the reference guard checks, sorted
    bool rowSecurity = false;
};

struct Catalog {
    QHash<QString, TableShape> tables;
    QStringList definersWithoutSearchPath;
};

BackendReply asService(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                       const RequestHeaders& extra = {}) {
    return backendCall(method, pathAndQuery, localBackend()->serviceKey, body, extra);
}

QByteArray jsonText(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

Catalog loadCatalog() {
    const BackendReply reply = asService("POST", u"/rest/v1/rpc/devserver_access_catalog"_s, "{}");
    if (reply.status != 200) throw std::runtime_error("catalog: " + reply.body.toStdString());
    Catalog catalog;
    for (const QJsonValue& t : reply.json().toObject().value(u"tables"_s).toArray()) {
        TableShape shape;
        for (const QJsonValue& k : t[u"primary_key"_s].toArray()) shape.primaryKey.append(k.toString());
        for (const QJsonValue& f : t[u"foreign_keys"_s].toArray())
            shape.foreignKeys.append({f[u"column"_s].toString(), f[u"table"_s].toString()});
        for (const QJsonValue& c : t[u"guarded_columns"_s].toArray()) shape.guardedColumns.append(c.toString());
        shape.guardedColumns.sort();
        shape.rowSecurity = t[u"row_security"_s].toBool();
        catalog.tables.insert(t[u"name"_s].toString(), shape);
    }
    for (const QJsonValue& name : reply.json().toObject().value(u"definers_without_search_path"_s).toArray())
        catalog.definersWithoutSearchPath.append(name.toString());
    return catalog;
}

QString keyFilter(const QStringList& key, const QJsonObject& row) {
    QStringList parts;
    for (const QString& column : key) parts.append(column + u"=eq."_s + row.value(column).toString());
    return parts.join(u'&');
}

QJsonObject parseRow(const QString& text, const char* table) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) throw std::runtime_error(std::string("bad row JSON for ") + table);
    return document.object();
}

// One workspace with its three people, an account used as an AI teammate, and one row of every
// table, made with the service key.
class World {
public:
    World(const Catalog& catalog) : catalog_(catalog) {
        owner = createBackendUser();
        admin = createBackendUser();
        member = createBackendUser();
        ai = createBackendUser();
        keys_.insert(u"workspaces"_s, createBackendWorkspace(owner));
        addBackendMember(owner, keys_.value(u"workspaces"_s), admin, u"admin"_s);
        addBackendMember(owner, keys_.value(u"workspaces"_s), member, u"member"_s);
        for (const TableAccess& t : tables()) {
            const QString table = QString::fromLatin1(t.table);
            QJsonObject row;
            if (t.existing) {
                const BackendReply found =
                    asService("GET", u"/rest/v1/%1?%2"_s.arg(table, resolve(QString::fromLatin1(t.existing))));
                if (found.json().toArray().size() != 1)
                    throw std::runtime_error("no existing row in " + table.toStdString() + ": " + found.body.toStdString());
                row = found.json().toArray().at(0).toObject();
            } else {
                row = insertAsService(table, parseRow(resolve(QString::fromLatin1(t.row)), t.table));
            }
            rows.insert(table, row);
            keys_.insert(table, row.value(catalog_.tables.value(table).primaryKey.value(0)).toString());
        }
    }

    BackendUser owner, admin, member, ai;
    QHash<QString, QJsonObject> rows;  // the world's row of each table, as stored

    // The id a foreign key into `table` takes to reach the world's row.
    QString key(const QString& table) const { return keys_.value(table); }

    QString resolve(QString text) const {
        static const QRegularExpression placeholder(u"\\{(new:)?([a-z_]+)\\}"_s);
        QRegularExpressionMatch m;
        while ((m = placeholder.match(text)).hasMatch()) {
            const QString name = m.captured(2);
            QString value;
            if (!m.captured(1).isEmpty()) value = freshRow(name);
            else if (name == u"owner"_s) value = owner.id;
            else if (name == u"admin"_s) value = admin.id;
            else if (name == u"member"_s) value = member.id;
            else if (name == u"ai"_s) value = ai.id;
            else value = keys_.value(name);
            if (value.isEmpty()) throw std::runtime_error("nothing stands for " + m.captured(0).toStdString());
            text.replace(m.capturedStart(), m.capturedLength(), value);
        }
        return text;
    }

    QJsonObject insertAsService(const QString& table, const QJsonObject& row) const {
        const BackendReply made = asService("POST", u"/rest/v1/"_s + table, jsonText(row),
                                            {{"Prefer", "return=representation"}});
        if (made.status != 201)
            throw std::runtime_error("cannot make a row of " + table.toStdString() + ": " + made.body.toStdString());
        return made.json().toArray().at(0).toObject();
    }

private:
    QString freshRow(const QString& table) const {
        for (const TableAccess& t : tables())
            if (table == QLatin1String(t.table)) {
                const QJsonObject row = insertAsService(table, parseRow(resolve(QString::fromLatin1(t.row)), t.table));
                return row.value(catalog_.tables.value(table).primaryKey.value(0)).toString();
            }
        return {};
    }

    const Catalog& catalog_;
    QHash<QString, QString> keys_;
};

struct Actor {
    const char* name;
    char letter;  // as in TableAccess; '-' is never allowed
    QString token;
};

bool allowed(const char* who, const Actor& actor) { return who && std::strchr(who, actor.letter); }

class AccessTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!localBackend()) return;
        catalog_ = new Catalog(loadCatalog());
        ours_ = new World(*catalog_);
        theirs_ = new World(*catalog_);
    }
    static void TearDownTestSuite() {
        delete ours_;
        delete theirs_;
        delete catalog_;
        ours_ = theirs_ = nullptr;
        catalog_ = nullptr;
    }
    void SetUp() override { VELMORA_REQUIRE_LOCAL_BACKEND(); }

    static std::vector<Actor> actors() {
        return {{"an outsider (another workspace's owner)", 'X', theirs_->owner.accessToken},
                {"an anonymous caller", '-', QString()},
                {"the member", 'M', ours_->member.accessToken},
                {"the admin", 'A', ours_->admin.accessToken},
                {"the owner", 'O', ours_->owner.accessToken}};
    }

    static Catalog* catalog_;
    static World* ours_;
    static World* theirs_;
};
Catalog* AccessTable::catalog_ = nullptr;
World* AccessTable::ours_ = nullptr;
World* AccessTable::theirs_ = nullptr;

// Whether a write answered with the row of `key`; a refusal (no row, or a 4xx error) is false.
bool answeredRow(const BackendReply& reply, const QStringList& key, const QJsonObject& row) {
    EXPECT_LT(reply.status, 500) << reply.body.constData();
    if (reply.status >= 300) return false;
    for (const QJsonValue& v : reply.json().toArray()) {
        bool same = true;
        for (const QString& column : key) same = same && v.toObject().value(column) == row.value(column);
        if (same) return true;
    }
    return false;
}

TEST_F(AccessTable, EveryPublicTableHasARowHere) {
    QSet<QString> listed;
    for (const TableAccess& t : tables()) listed.insert(QString::fromLatin1(t.table));
    for (auto it = catalog_->tables.begin(); it != catalog_->tables.end(); ++it) {
        EXPECT_TRUE(listed.contains(it.key()))
            << "public." << it.key().toStdString()
            << " has no row in the access table (tests/devserver/access_table_test.cpp): add one saying who may "
               "read, insert, update and delete it";
        EXPECT_TRUE(it->rowSecurity) << "public." << it.key().toStdString() << " has no row-level security";
        QStringList keyColumns;
        for (const auto& [column, target] : it->foreignKeys) keyColumns.append(column);
        keyColumns.sort();
        EXPECT_EQ(it->guardedColumns, keyColumns)
            << "public." << it.key().toStdString() << "'s reference guard is off or stale: add "
            << "select public.guard_references('public." << it.key().toStdString() << "'); to a migration";
    }
    for (const QString& name : listed)
        EXPECT_TRUE(catalog_->tables.contains(name)) << name.toStdString() << " is listed but not in the schema";
}

TEST_F(AccessTable, FunctionsRunningWithTheirOwnersRightsPinTheirSearchPath) {
    EXPECT_EQ(catalog_->definersWithoutSearchPath, QStringList{});
}

TEST_F(AccessTable, EveryRoleOnEveryTable) {
    for (const TableAccess& t : tables()) {
        const QString table = QString::fromLatin1(t.table);
        SCOPED_TRACE("table " + table.toStdString());
        const TableShape& shape = catalog_->tables.value(table);
        const QJsonObject row = ours_->rows.value(table);
        const QString byKey = keyFilter(shape.primaryKey, row);
        const QString path = u"/rest/v1/"_s + table;
        const QJsonObject change = parseRow(ours_->resolve(QString::fromLatin1(t.change)), t.table);

        for (const Actor& actor : actors()) {
            SCOPED_TRACE(actor.name);
            const BackendReply read = backendCall("GET", path + u'?' + byKey, actor.token);
            EXPECT_EQ(read.status, 200) << read.body.constData();
            EXPECT_EQ(!read.json().toArray().isEmpty(), allowed(t.read, actor)) << "read";

            QJsonObject fresh = parseRow(ours_->resolve(QString::fromLatin1(t.row)), t.table);
            if (shape.primaryKey == QStringList{u"id"_s} && !fresh.contains(u"id"_s))
                fresh.insert(u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
            // Without asking for the row back: writing a row one may not read is no refusal.
            const BackendReply inserted = backendCall("POST", path, actor.token, jsonText(fresh));
            const QString code = inserted.json().toObject().value(u"code"_s).toString();
            const bool passed = inserted.status == 201 || code == u"23505"_s;  // a duplicate passed the rules
            EXPECT_TRUE(passed || code == u"42501"_s) << "insert answered " << inserted.body.constData();
            EXPECT_EQ(passed, allowed(t.insert, actor)) << "insert " << inserted.body.constData();
            if (inserted.status == 201) asService("DELETE", path + u'?' + keyFilter(shape.primaryKey, fresh));

            const RequestHeaders back{{"Prefer", "return=representation"}};
            EXPECT_EQ(answeredRow(backendCall("PATCH", path + u'?' + byKey, actor.token, jsonText(change), back),
                                  shape.primaryKey, row),
                      allowed(t.update, actor))
                << "update";
            // Without a filter every row is judged by the same rules.
            EXPECT_EQ(answeredRow(backendCall("PATCH", path, actor.token, jsonText(change), back), shape.primaryKey, row),
                      allowed(t.update, actor))
                << "update without a filter";
        }

        // No one moves the row to another workspace's rows, whatever their rights on it.
        for (const auto& [column, target] : shape.foreignKeys) {
            SCOPED_TRACE("pointing " + column.toStdString() + " at another workspace's " + target.toStdString());
            const QString elsewhere = theirs_->key(target);
            ASSERT_FALSE(elsewhere.isEmpty());
            for (const Actor& actor : actors()) {
                SCOPED_TRACE(actor.name);
                const BackendReply moved = backendCall("PATCH", path + u'?' + byKey, actor.token,
                                                       jsonText({{column, elsewhere}}),
                                                       {{"Prefer", "return=representation"}});
                EXPECT_FALSE(answeredRow(moved, shape.primaryKey, row)) << moved.body.constData();
            }
            const QJsonArray now = asService("GET", path + u'?' + byKey).json().toArray();
            ASSERT_EQ(now.size(), 1);
            EXPECT_EQ(now.at(0).toObject().value(column), row.value(column));
        }
    }

    // Deletes last, children first; whatever an actor deleted is put back for the next one.
    const auto& list = tables();
    for (auto t = list.rbegin(); t != list.rend(); ++t) {
        const QString table = QString::fromLatin1(t->table);
        SCOPED_TRACE("table " + table.toStdString());
        const TableShape& shape = catalog_->tables.value(table);
        const QJsonObject row = ours_->rows.value(table);
        const QString path = u"/rest/v1/"_s + table;
        for (const Actor& actor : actors()) {
            SCOPED_TRACE(actor.name);
            for (const bool filtered : {true, false}) {
                SCOPED_TRACE(filtered ? "delete" : "delete without a filter");
                const BackendReply deleted =
                    backendCall("DELETE", filtered ? path + u'?' + keyFilter(shape.primaryKey, row) : path, actor.token,
                                {}, {{"Prefer", "return=representation"}});
                EXPECT_EQ(answeredRow(deleted, shape.primaryKey, row), allowed(t->remove, actor))
                    << deleted.body.constData();
                if (deleted.status < 300)
                    for (const QJsonValue& gone : deleted.json().toArray()) ours_->insertAsService(table, gone.toObject());
            }
        }
    }
}

}  // namespace
}  // namespace velmora::test
