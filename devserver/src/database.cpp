#include "database.h"

#include <QJsonDocument>
#include <QSocketNotifier>

#include <libpq-fe.h>

#include <algorithm>

namespace velmora::devserver {

namespace {

SqlError errorFrom(PGconn* conn, PGresult* result) {
    auto field = [&](int code) {
        const char* v = result ? PQresultErrorField(result, code) : nullptr;
        return v ? QString::fromUtf8(v) : QString();
    };
    QString state = field(PG_DIAG_SQLSTATE);
    QString message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (state.isEmpty()) state = QStringLiteral("08006");
    return SqlError(state, message, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
}

SqlResult collect(PGresult* result) {
    SqlResult out;
    const int cols = PQnfields(result);
    const int rows = PQntuples(result);
    out.columns.reserve(cols);
    for (int c = 0; c < cols; ++c) out.columns.append(QString::fromUtf8(PQfname(result, c)));
    out.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
        auto& row = out.rows[r];
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(result, r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
    }
    const char* tuples = PQcmdTuples(result);
    out.affectedRows = (tuples && *tuples) ? QByteArray(tuples).toLongLong() : rows;
    return out;
}

bool succeeded(PGresult* result) {
    const auto status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Parameter values in libpq's form; the texts stay owned by `params`.
struct ParamArrays {
    std::vector<const char*> values;
    std::vector<int> lengths;
    explicit ParamArrays(const QList<SqlParam>& params) {
        values.reserve(params.size());
        lengths.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p.text ? p.text->constData() : nullptr);
            lengths.push_back(p.text ? int(p.text->size()) : 0);
        }
    }
    int count() const { return int(values.size()); }
};

// The role (as SET LOCAL ROLE would), the claims and the timeout of a request's transaction.
const QByteArray kSetRequestRole =
    "SELECT set_config('request.jwt.claims', $1, true), "
    "set_config('request.jwt.claim.sub', $2, true), "
    "set_config('request.jwt.claim.role', $3, true), "
    // A runaway request must not hold its connection for long.
    "set_config('statement_timeout', '30s', true), "
    "set_config('role', $3, true)";

}  // namespace

struct Database::Listener {
    PGconn* conn = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    std::map<QString, std::vector<std::function<void(QString)>>> handlers;
    ~Listener() {
        notifier.reset();
        if (conn) PQfinish(conn);
    }
};

Database::Database() = default;

Database::~Database() {
    listener_.reset();
    if (cancel_) PQfreeCancel(cancel_);
    if (conn_) PQfinish(conn_);
}

void Database::open(const QByteArray& conninfo) {
    conninfo_ = conninfo;
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(conninfo.constData());
    if (PQstatus(conn_) != CONNECTION_OK) throw errorFrom(conn_, nullptr);
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    prepareSession();
}

void Database::prepareSession() {
    // A new session has none of the old one's statements.
    prepared_.clear();
    {
        std::lock_guard lock(cancelMutex_);
        if (cancel_) PQfreeCancel(cancel_);
        cancel_ = PQgetCancel(conn_);
    }
    exec(QStringLiteral("SET TIME ZONE 'UTC'"));
    exec(QStringLiteral("SET search_path TO \"$user\", public, extensions"));
}

void Database::cancelRunning() {
    std::lock_guard lock(cancelMutex_);
    if (cancel_) {
        char error[256];
        PQcancel(cancel_, error, sizeof error);
    }
}

void Database::resetAfterJob() {
    if (inTransaction_) rollback();
    if (int(prepared_.size()) <= kMaxPreparedStatements || PQstatus(conn_) != CONNECTION_OK) return;
    // Down to three quarters, the least recently used first, in one round trip.
    std::vector<std::map<QByteArray, Prepared>::iterator> byUse;
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it) byUse.push_back(it);
    std::sort(byUse.begin(), byUse.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
    QByteArray script;
    for (size_t i = 0; i < prepared_.size() - size_t(kMaxPreparedStatements) * 3 / 4; ++i) {
        // Names are our own ("v" and a number).
        script += "DEALLOCATE " + byUse[i]->second.name + ';';
        prepared_.erase(byUse[i]);
    }
    PQclear(PQexec(conn_, script.constData()));
}

QByteArray Database::prepared(const QByteArray& text, int paramCount) {
    auto it = prepared_.find(text);
    if (it == prepared_.end()) {
        const QByteArray name = "v" + QByteArray::number(nextPrepared_++);
        PGresult* result = PQprepare(conn_, name.constData(), text.constData(), paramCount, nullptr);
        if (!succeeded(result)) {
            SqlError error = errorFrom(conn_, result);
            PQclear(result);
            throw error;
        }
        PQclear(result);
        it = prepared_.emplace(text, Prepared{name, 0}).first;
    }
    it->second.lastUse = ++useClock_;
    return it->second.name;
}

void Database::forgetPrepared(const QByteArray& text) {
    auto it = prepared_.find(text);
    if (it == prepared_.end()) return;
    PQclear(PQexec(conn_, ("DEALLOCATE " + it->second.name).constData()));
    prepared_.erase(it);
}

bool Database::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

void Database::ensureConnected() {
    if (!conn_) throw SqlError(QStringLiteral("08003"), QStringLiteral("database connection is not open"));
    if (PQstatus(conn_) != CONNECTION_OK && !inTransaction_) {
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) throw errorFrom(conn_, nullptr);
        prepareSession();
    }
}

SqlResult Database::exec(const QString& sql, const QList<SqlParam>& params) {
    ensureConnected();
    const QByteArray text = sql.toUtf8();
    try {
        return run(text, params);
    } catch (const SqlError& e) {
        // A kept statement whose tables changed shape since: made anew, and run again where
        // nothing else was undone with it.
        if (e.sqlState != QStringLiteral("0A000") || !prepared_.count(text)) throw;
        forgetPrepared(text);
        if (inTransaction_) throw;
        return run(text, params);
    }
}

SqlResult Database::run(const QByteArray& text, const QList<SqlParam>& params) {
    const ParamArrays args(params);
    const QByteArray name = prepared(text, args.count());
    if (!pendingBegin_) {
        PGresult* result = PQexecPrepared(conn_, name.constData(), args.count(), args.values.data(),
                                          args.lengths.data(), nullptr, 0);
        if (!succeeded(result)) {
            SqlError error = errorFrom(conn_, result);
            PQclear(result);
            throw error;
        }
        SqlResult out = collect(result);
        PQclear(result);
        return out;
    }
    // BEGIN, the request's role and claims, and the statement, in one round trip.
    const RequestRole role = *std::exchange(pendingBegin_, std::nullopt);
    const QList<SqlParam> roleParams{SqlParam(QJsonDocument(role.claims).toJson(QJsonDocument::Compact)),
                                     SqlParam(role.claims.value(QStringLiteral("sub")).toString()),
                                     SqlParam(role.role)};
    const ParamArrays roleArgs(roleParams);
    const QByteArray setRole = prepared(kSetRequestRole, roleArgs.count());
    if (!PQenterPipelineMode(conn_)) throw errorFrom(conn_, nullptr);
    const bool sent =
        PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryPrepared(conn_, setRole.constData(), roleArgs.count(), roleArgs.values.data(),
                            roleArgs.lengths.data(), nullptr, 0) &&
        PQsendQueryPrepared(conn_, name.constData(), args.count(), args.values.data(), args.lengths.data(), nullptr,
                            0) &&
        PQpipelineSync(conn_);
    std::optional<SqlError> error;
    if (!sent) error = errorFrom(conn_, nullptr);
    SqlResult out;
    // Each statement's results end with a null; the sync's marks the end of all three.
    int statement = 0;
    while (sent) {
        PGresult* result = PQgetResult(conn_);
        if (!result) {
            ++statement;
            continue;
        }
        const auto status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        if (status == PGRES_FATAL_ERROR && !error) error = errorFrom(conn_, result);
        if (statement == 2 && succeeded(result)) out = collect(result);
        PQclear(result);
        if (PQstatus(conn_) != CONNECTION_OK) {
            if (!error) error = errorFrom(conn_, nullptr);
            break;
        }
    }
    PQexitPipelineMode(conn_);
    if (error) throw *error;
    return out;
}

void Database::execScript(const QString& sql) {
    ensureConnected();
    // A transaction opened here starts on the server first.
    if (pendingBegin_) run("SELECT 1", {});
    PGresult* result = PQexec(conn_, sql.toUtf8().constData());
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        SqlError error = errorFrom(conn_, result);
        PQclear(result);
        throw error;
    }
    PQclear(result);
}

void Database::beginAs(const RequestRole& role) {
    if (inTransaction_) throw SqlError(QStringLiteral("25001"), QStringLiteral("a transaction is already open"));
    // The role is one of three fixed names; anything else is refused rather than quoted.
    static const QStringList allowed{QStringLiteral("anon"), QStringLiteral("authenticated"),
                                     QStringLiteral("service_role")};
    if (!allowed.contains(role.role)) throw SqlError(QStringLiteral("42501"), QStringLiteral("role is not allowed"));
    ensureConnected();
    pendingBegin_ = role;
    inTransaction_ = true;
}

void Database::commit() {
    inTransaction_ = false;
    // Nothing ran: there is nothing on the server to commit.
    if (std::exchange(pendingBegin_, std::nullopt)) return;
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback() {
    inTransaction_ = false;
    if (std::exchange(pendingBegin_, std::nullopt)) return;
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
        PGresult* r = PQexec(conn_, "ROLLBACK");
        PQclear(r);
    }
}

void Database::listen(const QString& channel, std::function<void(QString payload)> onNotify) {
    if (!listener_) {
        listener_ = std::make_unique<Listener>();
        listener_->conn = PQconnectdb(conninfo_.constData());
        if (PQstatus(listener_->conn) != CONNECTION_OK) {
            SqlError error = errorFrom(listener_->conn, nullptr);
            listener_.reset();
            throw error;
        }
        Listener* l = listener_.get();
        l->notifier = std::make_unique<QSocketNotifier>(PQsocket(l->conn), QSocketNotifier::Read);
        QObject::connect(l->notifier.get(), &QSocketNotifier::activated, [l] {
            PQconsumeInput(l->conn);
            while (PGnotify* n = PQnotifies(l->conn)) {
                const QString name = QString::fromUtf8(n->relname);
                const QString payload = QString::fromUtf8(n->extra);
                PQfreemem(n);
                auto it = l->handlers.find(name);
                if (it == l->handlers.end()) continue;
                for (const auto& h : it->second) h(payload);
            }
        });
    }
    const bool first = listener_->handlers.find(channel) == listener_->handlers.end();
    listener_->handlers[channel].push_back(std::move(onNotify));
    if (first) {
        // A channel name is an identifier; quote it the way quote_ident does.
        QString quoted = channel;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        PGresult* r = PQexec(listener_->conn, ("LISTEN \"" + quoted + "\"").toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        SqlError error = ok ? SqlError({}, {}) : errorFrom(listener_->conn, r);
        PQclear(r);
        if (!ok) throw error;
    }
}

void Database::notifySchemaChanged() { ++schemaGeneration_; }

}  // namespace velmora::devserver
