#include "database.h"

#include <QJsonDocument>
#include <QSocketNotifier>

#include <libpq-fe.h>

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
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.text ? p.text->constData() : nullptr);
    std::vector<int> lengths;
    lengths.reserve(params.size());
    for (const auto& p : params) lengths.push_back(p.text ? int(p.text->size()) : 0);
    PGresult* result = PQexecParams(conn_, text.constData(), int(params.size()), nullptr, values.data(),
                                    lengths.data(), nullptr, 0);
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        SqlError error = errorFrom(conn_, result);
        PQclear(result);
        throw error;
    }
    SqlResult out = collect(result);
    PQclear(result);
    return out;
}

void Database::execScript(const QString& sql) {
    ensureConnected();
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
    exec(QStringLiteral("BEGIN"));
    inTransaction_ = true;
    try {
        const QByteArray claims = QJsonDocument(role.claims).toJson(QJsonDocument::Compact);
        // One round trip: the role (as SET LOCAL ROLE would), the claims and the timeout.
        exec(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true), "
                            "set_config('request.jwt.claim.sub', $2, true), "
                            "set_config('request.jwt.claim.role', $3, true), "
                            // A runaway request must not hold its connection for long.
                            "set_config('statement_timeout', '30s', true), "
                            "set_config('role', $3, true)"),
             {SqlParam(claims), SqlParam(role.claims.value(QStringLiteral("sub")).toString()),
              SqlParam(role.role)});
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::commit() {
    inTransaction_ = false;
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback() {
    inTransaction_ = false;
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
