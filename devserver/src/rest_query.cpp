#include "rest_query.h"

namespace velmora::devserver {

namespace {

QString stripOutsideQuotes(const QString& text) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && quoted && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c.isSpace()) continue;
        out += c;
    }
    return out;
}

// Splits on top-level commas (outside parentheses and double quotes).
QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted) {
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')')) --depth;
            if (depth < 0) throw RestParseError(QStringLiteral("unbalanced parentheses in \"%1\"").arg(text));
            if (c == QLatin1Char(',') && depth == 0) {
                parts.append(current);
                current.clear();
                continue;
            }
        }
        current += c;
    }
    if (quoted) throw RestParseError(QStringLiteral("unterminated quote in \"%1\"").arg(text));
    if (depth != 0) throw RestParseError(QStringLiteral("unbalanced parentheses in \"%1\"").arg(text));
    parts.append(current);
    return parts;
}

// A double-quoted value loses its quotes and backslash escapes.
QString unquote(const QString& text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i + 1 < text.size(); ++i) {
            if (text[i] == QLatin1Char('\\') && i + 2 < text.size()) ++i;
            out += text[i];
        }
        return out;
    }
    return text;
}

bool isName(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
              c == QLatin1Char('$')))
            return false;
    return true;
}

QString nameFrom(const QString& raw) {
    const QString name = unquote(raw);
    if (!isName(name)) throw RestParseError(QStringLiteral("invalid name \"%1\"").arg(raw));
    return name;
}

qint64 parseCount(const QString& text, const char* what) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0) throw RestParseError(QStringLiteral("invalid %1 \"%2\"").arg(QLatin1String(what), text));
    return v;
}

QList<SelectItem> parseSelectAt(const QString& text, int depth);
QList<Condition> parseLogicGroupAt(const QString& text, int depth);

SelectItem parseSelectItem(const QString& text, int depth) {
    if (text.isEmpty()) throw RestParseError(QStringLiteral("empty select item"));
    SelectItem item;
    QString body = text;
    const qsizetype paren = body.indexOf(QLatin1Char('('));
    QString inner;
    if (paren >= 0) {
        if (!body.endsWith(QLatin1Char(')')))
            throw RestParseError(QStringLiteral("\"%1\" must end with \")\"").arg(text));
        inner = body.mid(paren + 1, body.size() - paren - 2);
        body = body.left(paren);
        item.kind = SelectItem::Kind::Embed;
    }
    // alias:rest (a cast "::" is not an alias)
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    if (colon > 0 && body.mid(colon, 2) != QStringLiteral("::")) {
        item.alias = nameFrom(body.left(colon));
        body = body.mid(colon + 1);
    }
    if (item.kind == SelectItem::Kind::Embed) {
        QStringList bangs = body.split(QLatin1Char('!'));
        item.name = nameFrom(bangs.takeFirst());
        for (const QString& b : bangs) {
            if (b == QStringLiteral("inner"))
                item.inner = true;
            else if (b == QStringLiteral("left"))
                item.inner = false;
            else if (item.hint.isEmpty())
                item.hint = nameFrom(b);
            else
                throw RestParseError(QStringLiteral("too many hints in \"%1\"").arg(text));
        }
        item.children = inner.isEmpty() ? QList<SelectItem>{} : parseSelectAt(inner, depth + 1);
        if (item.children.isEmpty()) item.children.append(SelectItem{SelectItem::Kind::Star});
        return item;
    }
    const qsizetype cast = body.indexOf(QStringLiteral("::"));
    if (cast >= 0) {
        item.cast = body.mid(cast + 2);
        body = body.left(cast);
        if (item.cast.isEmpty()) throw RestParseError(QStringLiteral("empty cast in \"%1\"").arg(text));
    }
    if (body == QStringLiteral("*")) {
        if (!item.alias.isEmpty() || !item.cast.isEmpty())
            throw RestParseError(QStringLiteral("\"*\" takes no alias or cast"));
        item.kind = SelectItem::Kind::Star;
        return item;
    }
    item.name = nameFrom(body);
    return item;
}

Condition parseConditionItem(const QString& text, int depth) {
    // and(...), or(...), not.and(...), not.or(...), or col.op.value / col.not.op.value
    Condition c;
    QString body = text;
    if (body.startsWith(QStringLiteral("not."))) {
        const QString rest = body.mid(4);
        if (rest.startsWith(QStringLiteral("and(")) || rest.startsWith(QStringLiteral("or("))) {
            c.negate = true;
            body = rest;
        }
    }
    for (const auto& [word, type] : {std::pair{QStringLiteral("and"), Condition::Type::And},
                                     std::pair{QStringLiteral("or"), Condition::Type::Or}}) {
        if (body.startsWith(word + QLatin1Char('('))) {
            c.type = type;
            c.children = parseLogicGroupAt(body.mid(word.size()), depth + 1);
            return c;
        }
    }
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    if (dot <= 0) throw RestParseError(QStringLiteral("\"%1\" is not a filter").arg(text));
    c.leaf = parseFilter(nameFrom(body.left(dot)), body.mid(dot + 1));
    // Inside a group, values may be double-quoted so they can hold commas and parentheses.
    if (c.leaf.op != QStringLiteral("in")) c.leaf.value = unquote(c.leaf.value);
    return c;
}

QList<SelectItem> parseSelectAt(const QString& text, int depth) {
    if (depth > kMaxNesting)
        throw RestParseError(QStringLiteral("embedded resources nest deeper than %1 levels").arg(kMaxNesting));
    const QString clean = stripOutsideQuotes(text);
    QList<SelectItem> items;
    if (clean.isEmpty()) return items;
    for (const QString& part : splitTopLevel(clean)) items.append(parseSelectItem(part, depth));
    return items;
}

QList<Condition> parseLogicGroupAt(const QString& text, int depth) {
    if (depth > kMaxNesting)
        throw RestParseError(QStringLiteral("logic groups nest deeper than %1 levels").arg(kMaxNesting));
    const QString clean = text.trimmed();
    if (clean.size() < 2 || !clean.startsWith(QLatin1Char('(')) || !clean.endsWith(QLatin1Char(')')))
        throw RestParseError(QStringLiteral("logic group \"%1\" must be in parentheses").arg(text));
    QList<Condition> out;
    for (const QString& part : splitTopLevel(clean.mid(1, clean.size() - 2)))
        out.append(parseConditionItem(part.trimmed(), depth));
    return out;
}

}  // namespace

QList<SelectItem> parseSelect(const QString& text) { return parseSelectAt(text, 1); }

Filter parseFilter(const QString& column, const QString& text) {
    Filter f;
    f.column = column;
    QString rest = text;
    if (rest.startsWith(QStringLiteral("not."))) {
        f.negate = true;
        rest = rest.mid(4);
    }
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot <= 0) throw RestParseError(QStringLiteral("\"%1\" is not an operator and value").arg(text));
    QString op = rest.left(dot);
    f.value = rest.mid(dot + 1);
    const qsizetype paren = op.indexOf(QLatin1Char('('));
    if (paren > 0 && op.endsWith(QLatin1Char(')'))) {
        f.modifier = op.mid(paren + 1, op.size() - paren - 2);
        op = op.left(paren);
    }
    static const QStringList known{
        QStringLiteral("eq"),    QStringLiteral("neq"),   QStringLiteral("gt"),         QStringLiteral("gte"),
        QStringLiteral("lt"),    QStringLiteral("lte"),   QStringLiteral("like"),       QStringLiteral("ilike"),
        QStringLiteral("match"), QStringLiteral("imatch"), QStringLiteral("is"),        QStringLiteral("in"),
        QStringLiteral("cs"),    QStringLiteral("cd"),    QStringLiteral("ov"),         QStringLiteral("isdistinct"),
        QStringLiteral("fts"),   QStringLiteral("plfts"), QStringLiteral("phfts"),      QStringLiteral("wfts"),
        QStringLiteral("sl"),    QStringLiteral("sr"),    QStringLiteral("nxl"),        QStringLiteral("nxr"),
        QStringLiteral("adj")};
    if (!known.contains(op)) throw RestParseError(QStringLiteral("unknown operator \"%1\"").arg(op));
    if (!f.modifier.isEmpty() && !op.endsWith(QStringLiteral("fts")))
        throw RestParseError(QStringLiteral("operator \"%1\" takes no modifier").arg(op));
    f.op = op;
    return f;
}

QList<Condition> parseLogicGroup(const QString& text) { return parseLogicGroupAt(text, 1); }

QList<OrderTerm> parseOrder(const QString& text) {
    QList<OrderTerm> out;
    for (const QString& raw : splitTopLevel(stripOutsideQuotes(text))) {
        if (raw.isEmpty()) continue;
        QStringList parts = raw.split(QLatin1Char('.'));
        OrderTerm term;
        term.column = nameFrom(parts.takeFirst());
        for (const QString& p : parts) {
            if (p == QStringLiteral("asc"))
                term.descending = false;
            else if (p == QStringLiteral("desc"))
                term.descending = true;
            else if (p == QStringLiteral("nullsfirst"))
                term.nullsFirst = true;
            else if (p == QStringLiteral("nullslast"))
                term.nullsFirst = false;
            else
                throw RestParseError(QStringLiteral("unknown order \"%1\"").arg(p));
        }
        out.append(term);
    }
    return out;
}

QString arrayLiteralFromList(const QString& text) {
    QString body = text.trimmed();
    if (!body.startsWith(QLatin1Char('(')) || !body.endsWith(QLatin1Char(')')))
        throw RestParseError(QStringLiteral("list \"%1\" must be in parentheses").arg(text));
    body = body.mid(1, body.size() - 2);
    QString out = QStringLiteral("{");
    if (!body.isEmpty()) {
        const QStringList items = splitTopLevel(body);
        if (items.size() > kMaxListItems)
            throw RestParseError(QStringLiteral("an in.() list holds at most %1 values").arg(kMaxListItems));
        for (qsizetype i = 0; i < items.size(); ++i) {
            QString v = unquote(items[i]);
            v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
            if (i) out += QLatin1Char(',');
            out += QLatin1Char('"') + v + QLatin1Char('"');
        }
    }
    out += QLatin1Char('}');
    return out;
}

QList<QPair<QString, QString>> decodeQuery(const QString& raw) {
    QList<QPair<QString, QString>> out;
    for (const QString& part : raw.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        auto decode = [](QString s) {
            s.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8()));
        };
        if (eq < 0)
            out.append({decode(part), QString()});
        else
            out.append({decode(part.left(eq)), decode(part.mid(eq + 1))});
    }
    return out;
}

ParsedQuery parseQuery(const QString& rawQuery, const QStringList& rpcArgNames) {
    ParsedQuery q;
    for (const auto& [key, value] : decodeQuery(rawQuery)) {
        if (key == QStringLiteral("select")) {
            q.select = parseSelect(value);
            q.hasSelect = true;
            continue;
        }
        if (key == QStringLiteral("on_conflict")) {
            q.onConflict = value;
            continue;
        }
        if (key == QStringLiteral("columns")) {
            q.columns = value;
            continue;
        }
        if (rpcArgNames.contains(key)) {
            q.rpcArgs.append({key, value});
            continue;
        }
        QStringList path = key.split(QLatin1Char('.'));
        QString last = path.takeLast();
        bool negateGroup = false;
        if ((last == QStringLiteral("or") || last == QStringLiteral("and")) && !path.isEmpty() &&
            path.last() == QStringLiteral("not")) {
            path.removeLast();
            negateGroup = true;
        }
        for (const QString& step : path)
            if (step.isEmpty()) throw RestParseError(QStringLiteral("invalid key \"%1\"").arg(key));
        NodeOptions& options = q.options[path.join(QLatin1Char('.'))];
        if (last == QStringLiteral("order")) {
            options.order += parseOrder(value);
        } else if (last == QStringLiteral("limit")) {
            options.limit = parseCount(value, "limit");
        } else if (last == QStringLiteral("offset")) {
            options.offset = parseCount(value, "offset");
        } else if (last == QStringLiteral("or") || last == QStringLiteral("and")) {
            Condition c;
            c.type = last == QStringLiteral("or") ? Condition::Type::Or : Condition::Type::And;
            c.negate = negateGroup;
            c.children = parseLogicGroup(value);
            options.conditions.append(c);
        } else {
            if (last.isEmpty()) throw RestParseError(QStringLiteral("invalid key \"%1\"").arg(key));
            Condition c;
            c.leaf = parseFilter(last, value);
            options.conditions.append(c);
        }
    }
    return q;
}

}  // namespace velmora::devserver
