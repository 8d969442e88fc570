#pragma once
// A thin libpq wrapper for the local backend: one connection, used by one thread at a time. Every statement goes out with bound text
// parameters; nothing from a request is ever spliced into SQL text.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

struct pg_conn;
struct pg_cancel;

namespace velmora::devserver {

struct SqlParam {
    std::optional<QByteArray> text;  // none = SQL NULL

    SqlParam() = default;
    SqlParam(QByteArray value) : text(std::move(value)) {}
    SqlParam(const QString& value) : text(value.toUtf8()) {}
    SqlParam(const char* value) : text(QByteArray(value)) {}
    static SqlParam null() { return {}; }
};

class SqlResult {
public:
    QStringList columns;
    std::vector<std::vector<std::optional<QByteArray>>> rows;
    qint64 affectedRows = 0;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(columns.size()); }
    int column(const QString& name) const { return int(columns.indexOf(name)); }
    bool isNull(int row, int col) const { return !rows.at(row).at(col).has_value(); }
    const std::optional<QByteArray>& value(int row, int col) const { return rows.at(row).at(col); }
    // The value as text; empty for NULL.
    QString text(int row, int col) const { return QString::fromUtf8(rows.at(row).at(col).value_or(QByteArray())); }
    QString text(int row, const QString& col) const { return text(row, column(col)); }
};

class SqlError : public std::runtime_error {
public:
    SqlError(QString sqlState, QString message, QString detail = {}, QString hint = {})
        : std::runtime_error(message.toStdString()),
          sqlState(std::move(sqlState)),
          message(std::move(message)),
          detail(std::move(detail)),
          hint(std::move(hint)) {}
    QString sqlState, message, detail, hint;
};

// The database role a request runs as, with the JWT claims that policies read.
struct RequestRole {
    QString role = QStringLiteral("anon");  // anon | authenticated | service_role
    QJsonObject claims;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Connects as the cluster's superuser (libpq connection string). Throws SqlError.
    void open(const QByteArray& conninfo);
    bool isOpen() const;

    // Runs one statement as the superuser (server-internal use), or inside the current
    // transactionAs when one is open. Each statement text is parsed once per connection and
    // kept (the most recently used few hundred), so a statement run again is only bound and run.
    SqlResult exec(const QString& sql, const QList<SqlParam>& params = {});
    // Runs a script of several statements without parameters (migrations).
    void execScript(const QString& sql);

    // Runs fn inside BEGIN … COMMIT as `role` with the claims set for the policies; rolls
    // back when fn throws. fn takes no argument or a Database&.
    template <class F>
    auto transactionAs(const RequestRole& role, F&& fn) {
        beginAs(role);
        try {
            if constexpr (std::is_invocable_v<F, Database&>) {
                if constexpr (std::is_void_v<std::invoke_result_t<F, Database&>>) {
                    fn(*this);
                    commit();
                } else {
                    auto result = fn(*this);
                    commit();
                    return result;
                }
            } else {
                if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                    fn();
                    commit();
                } else {
                    auto result = fn();
                    commit();
                    return result;
                }
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return inTransaction_; }

    // Asks the server to cancel the statement running on this connection; safe from any thread.
    void cancelRunning();
    // Rolls back a transaction a failed caller left open, and forgets statements used least of late.
    void resetAfterJob();

    static constexpr int kMaxPreparedStatements = 256;

    // LISTEN on a dedicated connection; payloads are delivered on the thread that owns this
    // object through its event loop.
    void listen(const QString& channel, std::function<void(QString payload)> onNotify);

    // Called after the schema changed so that cached catalog facts are dropped.
    void notifySchemaChanged();
    // Bumped on every schema change; caches compare it.
    quint64 schemaGeneration() const { return schemaGeneration_; }

private:
    // Opening a transaction waits for its first statement, which goes out with it in one round
    // trip (BEGIN, the role and claims, the statement).
    void beginAs(const RequestRole& role);
    void commit();
    void rollback();
    void ensureConnected();
    void prepareSession();
    // The name of the statement prepared for this text, preparing it when new.
    QByteArray prepared(const QByteArray& text, int paramCount);
    void forgetPrepared(const QByteArray& text);
    // Sends what is queued before `text` (a pending BEGIN and its settings) and runs `text`.
    SqlResult run(const QByteArray& text, const QList<SqlParam>& params);

    pg_conn* conn_ = nullptr;
    std::mutex cancelMutex_;  // guards cancel_, which another thread may use
    pg_cancel* cancel_ = nullptr;
    QByteArray conninfo_;
    bool inTransaction_ = false;
    std::optional<RequestRole> pendingBegin_;  // a transaction opened here, not yet on the server
    struct Prepared {
        QByteArray name;
        quint64 lastUse = 0;
    };
    std::map<QByteArray, Prepared> prepared_;
    quint64 nextPrepared_ = 1;
    quint64 useClock_ = 0;
    quint64 schemaGeneration_ = 1;
    struct Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace velmora::devserver
