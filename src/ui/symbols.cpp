#include "ui/symbols.h"

#include <QCache>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cmath>

#include "foundation/logging.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

VELMORA_LOGGING_CATEGORY(lcSymbols, "symbols")

// Symbols drawn in code, on a 16 by 16 grid.
enum class Drawn {
    none,
    checkmark,
    xmark,
    plus,
    minus,
    chevronDown,
    chevronUp,
    chevronLeft,
    chevronRight,
    chevronUpDown,
    ellipsis,
    circle,
    circleFill,
    circleDashed,
    checkmarkCircle,
    checkmarkCircleFill,
    xmarkCircle,
    xmarkCircleFill,
    plusCircle,
    exclamationmark,
    exclamationmarkCircle,
    exclamationmarkCircleFill,
    arrowUpForward,
    arrowUpForwardSquare,
    arrowRight,
    arrowUp,
    arrowRightCircle,
    arrowUpCircle,
    wifiSlash,
    wifiExclamationmark,
    arrowUturnBackward,
    sparkle,
    sparkles,
    squareFill,
    squareDashed,
    dotInCircle,
    lineThreeHorizontal,
    returnKey,
    number,
    at,
    chartBars,
    flame,
};

struct Entry {
    const char* name;
    const char* theme;  // Adwaita symbolic icon without the "-symbolic" suffix, or null
    Drawn drawn;
};

// Every symbol name of the designs. Names Adwaita covers map to its icon; the rest are drawn.
constexpr Entry kTable[] = {
    {"app", "application-x-executable", Drawn::none},
    {"arrow.clockwise", "view-refresh", Drawn::none},
    {"arrow.counterclockwise", "edit-undo", Drawn::none},
    {"arrow.down.circle", "software-update-available", Drawn::none},
    {"arrow.down.circle.fill", "software-update-available", Drawn::none},
    {"arrow.down.right.and.arrow.up.left", "view-restore", Drawn::none},
    {"arrow.right", nullptr, Drawn::arrowRight},
    {"arrow.right.circle", nullptr, Drawn::arrowRightCircle},
    {"arrow.right.to.line", "go-last", Drawn::none},
    {"arrow.triangle.2.circlepath", "emblem-synchronizing", Drawn::none},
    {"arrow.triangle.merge", "go-jump", Drawn::none},
    {"arrow.triangle.pull", "send-to", Drawn::none},
    {"arrow.turn.down.right", "go-jump", Drawn::none},
    {"arrow.up", nullptr, Drawn::arrowUp},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen", Drawn::none},
    {"arrow.up.circle", nullptr, Drawn::arrowUpCircle},
    {"arrow.up.circle.fill", "go-up", Drawn::none},
    {"arrow.up.forward", nullptr, Drawn::arrowUpForward},
    {"arrow.up.forward.square", nullptr, Drawn::arrowUpForwardSquare},
    {"arrow.up.right", nullptr, Drawn::arrowUpForward},
    {"arrow.up.right.square", nullptr, Drawn::arrowUpForwardSquare},
    {"arrow.uturn.backward", nullptr, Drawn::arrowUturnBackward},
    {"arrow.uturn.backward.circle", "edit-undo", Drawn::none},
    {"arrow.uturn.forward", "edit-redo", Drawn::none},
    {"arrow.uturn.left", nullptr, Drawn::arrowUturnBackward},
    {"at", nullptr, Drawn::at},
    {"bell", "preferences-system-notifications", Drawn::none},
    {"bell.badge", "preferences-system-notifications", Drawn::none},
    {"bell.fill", "preferences-system-notifications", Drawn::none},
    {"bolt", "thunderbolt", Drawn::none},
    {"book", "accessories-dictionary", Drawn::none},
    {"books.vertical", "accessories-dictionary", Drawn::none},
    {"bubble.left", "chat-message-new", Drawn::none},
    {"bubble.left.and.bubble.right", "chat-message-new", Drawn::none},
    {"bubble.left.and.bubble.right.fill", "chat-message-new", Drawn::none},
    {"building.2", "network-workgroup", Drawn::none},
    {"calendar", "x-office-calendar", Drawn::none},
    {"calendar.badge.checkmark", "x-office-calendar", Drawn::none},
    {"calendar.badge.clock", "appointment-soon", Drawn::none},
    {"calendar.badge.exclamationmark", "appointment-missed", Drawn::none},
    {"calendar.badge.plus", "appointment-new", Drawn::none},
    {"chart.bar", nullptr, Drawn::chartBars},
    {"chart.bar.xaxis", nullptr, Drawn::chartBars},
    {"checklist", "view-list-bullet", Drawn::none},
    {"checkmark", nullptr, Drawn::checkmark},
    {"checkmark.circle", nullptr, Drawn::checkmarkCircle},
    {"checkmark.circle.fill", nullptr, Drawn::checkmarkCircleFill},
    {"checkmark.square", "checkbox-checked", Drawn::none},
    {"checkmark.square.fill", "checkbox-checked", Drawn::none},
    {"chevron.down", nullptr, Drawn::chevronDown},
    {"chevron.left", nullptr, Drawn::chevronLeft},
    {"chevron.left.forwardslash.chevron.right", "utilities-terminal", Drawn::none},
    {"chevron.right", nullptr, Drawn::chevronRight},
    {"chevron.up", nullptr, Drawn::chevronUp},
    {"chevron.up.chevron.down", nullptr, Drawn::chevronUpDown},
    {"circle", nullptr, Drawn::circle},
    {"circle.dashed", nullptr, Drawn::circleDashed},
    {"circle.fill", nullptr, Drawn::circleFill},
    {"clock", "preferences-system-time", Drawn::none},
    {"clock.arrow.circlepath", "document-open-recent", Drawn::none},
    {"doc", "text-x-generic", Drawn::none},
    {"doc.on.doc", "edit-copy", Drawn::none},
    {"doc.text", "text-x-generic", Drawn::none},
    {"drop", "weather-showers", Drawn::none},
    {"ellipsis", nullptr, Drawn::ellipsis},
    {"envelope", "mail-unread", Drawn::none},
    {"envelope.badge", "mail-unread", Drawn::none},
    {"exclamationmark", nullptr, Drawn::exclamationmark},
    {"exclamationmark.circle", nullptr, Drawn::exclamationmarkCircle},
    {"exclamationmark.circle.fill", nullptr, Drawn::exclamationmarkCircleFill},
    {"exclamationmark.triangle", "dialog-warning", Drawn::none},
    {"exclamationmark.triangle.fill", "dialog-warning", Drawn::none},
    {"eye.slash", "view-conceal", Drawn::none},
    {"face.smiling", "face-smile", Drawn::none},
    {"flag", "emoji-flags", Drawn::none},
    {"flame.fill", nullptr, Drawn::flame},
    {"folder", "folder", Drawn::none},
    {"folder.badge.plus", "folder-new", Drawn::none},
    {"gearshape", "emblem-system", Drawn::none},
    {"globe", "web-browser", Drawn::none},
    {"hand.raised", "emoji-body", Drawn::none},
    {"hand.tap", "input-mouse", Drawn::none},
    {"hand.wave", "emoji-body", Drawn::none},
    {"info.circle", "dialog-information", Drawn::none},
    {"key.fill", "dialog-password", Drawn::none},
    {"largecircle.fill.circle", nullptr, Drawn::dotInCircle},
    {"line.3.horizontal", nullptr, Drawn::lineThreeHorizontal},
    {"line.3.horizontal.decrease.circle", "view-sort-descending", Drawn::none},
    {"link", "insert-link", Drawn::none},
    {"list.bullet", "view-list-bullet", Drawn::none},
    {"list.number", "view-list-ordered", Drawn::none},
    {"lock", "changes-prevent", Drawn::none},
    {"lock.fill", "changes-prevent", Drawn::none},
    {"lock.open", "changes-allow", Drawn::none},
    {"macwindow", "window-restore", Drawn::none},
    {"magnifyingglass", "system-search", Drawn::none},
    {"mappin.and.ellipse", "mark-location", Drawn::none},
    {"mic", "audio-input-microphone", Drawn::none},
    {"mic.fill", "audio-input-microphone", Drawn::none},
    {"mic.slash", "microphone-disabled", Drawn::none},
    {"minus", nullptr, Drawn::minus},
    {"minus.magnifyingglass", "zoom-out", Drawn::none},
    {"moon", "weather-clear-night", Drawn::none},
    {"moon.fill", "weather-clear-night", Drawn::none},
    {"number", nullptr, Drawn::number},
    {"paperclip", "mail-attachment", Drawn::none},
    {"paperplane", "mail-send", Drawn::none},
    {"pause.fill", "media-playback-pause", Drawn::none},
    {"pencil", "document-edit", Drawn::none},
    {"pencil.line", "document-edit", Drawn::none},
    {"person", "avatar-default", Drawn::none},
    {"person.2", "system-users", Drawn::none},
    {"person.2.fill", "system-users", Drawn::none},
    {"person.badge.minus", "avatar-default", Drawn::none},
    {"person.badge.plus", "contact-new", Drawn::none},
    {"person.crop.circle", "avatar-default", Drawn::none},
    {"person.crop.rectangle", "user-info", Drawn::none},
    {"person.slash", "user-invisible", Drawn::none},
    {"phone", "call-start", Drawn::none},
    {"photo", "image-x-generic", Drawn::none},
    {"pin.fill", "view-pin", Drawn::none},
    {"pip.enter", "view-restore", Drawn::none},
    {"play.fill", "media-playback-start", Drawn::none},
    {"play.rectangle", "video-x-generic", Drawn::none},
    {"plus", nullptr, Drawn::plus},
    {"plus.circle", nullptr, Drawn::plusCircle},
    {"plus.magnifyingglass", "zoom-in", Drawn::none},
    {"plus.rectangle.on.rectangle", "tab-new", Drawn::none},
    {"point.topleft.down.to.point.bottomright.curvepath", "go-jump", Drawn::none},
    {"powerplug", "ac-adapter", Drawn::none},
    {"puzzlepiece.extension", "application-x-addon", Drawn::none},
    {"questionmark.circle", "help-browser", Drawn::none},
    {"rectangle.split.3x1", "view-grid", Drawn::none},
    {"repeat", "media-playlist-repeat", Drawn::none},
    {"return", nullptr, Drawn::returnKey},
    {"scope", "find-location", Drawn::none},
    {"sidebar.leading", "sidebar-show", Drawn::none},
    {"sidebar.left", "sidebar-show", Drawn::none},
    {"signpost.right", "go-jump", Drawn::none},
    {"slash.circle", "action-unavailable", Drawn::none},
    {"slider.horizontal.3", "preferences-system", Drawn::none},
    {"smallcircle.filled.circle", nullptr, Drawn::dotInCircle},
    {"snowflake", "weather-snow", Drawn::none},
    {"sparkle", nullptr, Drawn::sparkle},
    {"sparkles", nullptr, Drawn::sparkles},
    {"speaker.slash", "audio-volume-muted", Drawn::none},
    {"speaker.wave.2.fill", "audio-volume-high", Drawn::none},
    {"square.3.layers.3d", "view-paged", Drawn::none},
    {"square.and.arrow.up", "send-to", Drawn::none},
    {"square.dashed", nullptr, Drawn::squareDashed},
    {"square.fill", nullptr, Drawn::squareFill},
    {"square.grid.2x2", "view-app-grid", Drawn::none},
    {"square.stack", "edit-copy", Drawn::none},
    {"stop.fill", "media-playback-stop", Drawn::none},
    {"sun.horizon", "daytime-sunrise", Drawn::none},
    {"sun.max", "weather-clear", Drawn::none},
    {"tag", "bookmark-new", Drawn::none},
    {"text.alignleft", "format-justify-left", Drawn::none},
    {"text.bubble", "chat-message-new", Drawn::none},
    {"text.cursor", "insert-text", Drawn::none},
    {"text.justify.left", "format-justify-left", Drawn::none},
    {"timer", "alarm", Drawn::none},
    {"trash", "user-trash", Drawn::none},
    {"tray", "mail-read", Drawn::none},
    {"tray.and.arrow.down", "folder-download", Drawn::none},
    {"video", "camera-video", Drawn::none},
    {"video.fill", "camera-video", Drawn::none},
    {"video.slash", "camera-disabled", Drawn::none},
    {"wand.and.stars", nullptr, Drawn::sparkles},
    {"waveform", "microphone-sensitivity-medium", Drawn::none},
    {"waveform.badge.exclamationmark", "audio-volume-muted", Drawn::none},
    {"wifi.exclamationmark", nullptr, Drawn::wifiExclamationmark},
    {"wifi.slash", nullptr, Drawn::wifiSlash},
    {"xmark", nullptr, Drawn::xmark},
    {"xmark.circle", nullptr, Drawn::xmarkCircle},
    {"xmark.circle.fill", nullptr, Drawn::xmarkCircleFill},
    {"xmark.octagon.fill", "dialog-error", Drawn::none},
};

const QHash<QString, const Entry*>& table() {
    static const QHash<QString, const Entry*> map = [] {
        QHash<QString, const Entry*> m;
        for (const Entry& e : kTable) m.insert(QString::fromLatin1(e.name), &e);
        return m;
    }();
    return map;
}

const Entry* find(const QString& name) {
    const Entry* entry = table().value(name, nullptr);
    if (!entry) {
        static QMutex mutex;
        static QSet<QString> reported;
        QMutexLocker lock(&mutex);
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcSymbols) << "no symbol named" << name;
        }
    }
    return entry;
}

double strokeFor(FontWeight weight) {
    switch (weight) {
    case FontWeight::regular: return 1.45;
    case FontWeight::medium: return 1.6;
    case FontWeight::semibold: return 1.8;
    case FontWeight::bold: return 2.05;
    case FontWeight::heavy: return 2.3;
    }
    return 1.45;
}

// Draws one symbol in a 16 by 16 grid (the painter is already scaled to it).
void drawSymbol(QPainter& p, Drawn drawn, const QColor& color, FontWeight weight) {
    const double w = strokeFor(weight);
    const QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto stroke = [&](const QPainterPath& path) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    const auto fill = [&](const QPainterPath& path) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
    };
    const auto polyline = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        auto it = points.begin();
        path.moveTo(*it);
        for (++it; it != points.end(); ++it) path.lineTo(*it);
        return path;
    };
    const auto circlePath = [](double r) {
        QPainterPath path;
        path.addEllipse(QPointF(8, 8), r, r);
        return path;
    };
    // Knocks a stroked path out of a filled disc, for the ".fill" circles.
    const auto filledWith = [&](const QPainterPath& mark) {
        QPainterPathStroker stroker;
        stroker.setWidth(w);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        fill(circlePath(7).subtracted(stroker.createStroke(mark)));
    };
    const QPainterPath check = polyline({{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}});
    const QPainterPath smallCheck = polyline({{5, 8.3}, {7.2, 10.5}, {11, 5.8}});
    const QPainterPath cross = [] {
        QPainterPath path;
        path.moveTo(4, 4);
        path.lineTo(12, 12);
        path.moveTo(12, 4);
        path.lineTo(4, 12);
        return path;
    }();
    const QPainterPath smallCross = [] {
        QPainterPath path;
        path.moveTo(5.6, 5.6);
        path.lineTo(10.4, 10.4);
        path.moveTo(10.4, 5.6);
        path.lineTo(5.6, 10.4);
        return path;
    }();
    const auto plusPath = [](double r) {
        QPainterPath path;
        path.moveTo(8, 8 - r);
        path.lineTo(8, 8 + r);
        path.moveTo(8 - r, 8);
        path.lineTo(8 + r, 8);
        return path;
    };
    const auto bang = [&](double top, double bottom, double dot) {
        QPainterPath path;
        path.moveTo(8, top);
        path.lineTo(8, bottom);
        QPainterPath dotPath;
        dotPath.addEllipse(QPointF(8, dot), w * 0.6, w * 0.6);
        return std::pair{path, dotPath};
    };
    const auto star = [](QPointF c, double r) {
        QPainterPath path;
        const double k = r * 0.28;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
        path.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
        path.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
        path.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
        path.closeSubpath();
        return path;
    };
    switch (drawn) {
    case Drawn::none: return;
    case Drawn::checkmark: stroke(check); return;
    case Drawn::xmark: stroke(cross); return;
    case Drawn::plus: stroke(plusPath(5.5)); return;
    case Drawn::minus: stroke(polyline({{2.5, 8}, {13.5, 8}})); return;
    case Drawn::chevronDown: stroke(polyline({{3.5, 6}, {8, 10.5}, {12.5, 6}})); return;
    case Drawn::chevronUp: stroke(polyline({{3.5, 10}, {8, 5.5}, {12.5, 10}})); return;
    case Drawn::chevronLeft: stroke(polyline({{10, 3.5}, {5.5, 8}, {10, 12.5}})); return;
    case Drawn::chevronRight: stroke(polyline({{6, 3.5}, {10.5, 8}, {6, 12.5}})); return;
    case Drawn::chevronUpDown:
        stroke(polyline({{4.5, 6.5}, {8, 3}, {11.5, 6.5}}));
        stroke(polyline({{4.5, 9.5}, {8, 13}, {11.5, 9.5}}));
        return;
    case Drawn::ellipsis: {
        QPainterPath dots;
        for (double x : {3.0, 8.0, 13.0}) dots.addEllipse(QPointF(x, 8), 1.35, 1.35);
        fill(dots);
        return;
    }
    case Drawn::circle: stroke(circlePath(6.5)); return;
    case Drawn::circleFill: fill(circlePath(7)); return;
    case Drawn::circleDashed: {
        QPen dashed = pen;
        dashed.setDashPattern({1.6, 1.6});
        dashed.setCapStyle(Qt::FlatCap);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawPath(circlePath(6.5));
        return;
    }
    case Drawn::checkmarkCircle:
        stroke(circlePath(6.5));
        stroke(smallCheck);
        return;
    case Drawn::checkmarkCircleFill: filledWith(smallCheck); return;
    case Drawn::xmarkCircle:
        stroke(circlePath(6.5));
        stroke(smallCross);
        return;
    case Drawn::xmarkCircleFill: filledWith(smallCross); return;
    case Drawn::plusCircle:
        stroke(circlePath(6.5));
        stroke(plusPath(3));
        return;
    case Drawn::exclamationmark: {
        const auto [line, dot] = bang(2.5, 10, 13.3);
        stroke(line);
        fill(dot);
        return;
    }
    case Drawn::exclamationmarkCircle: {
        stroke(circlePath(6.5));
        const auto [line, dot] = bang(4.8, 8.6, 11.2);
        stroke(line);
        fill(dot);
        return;
    }
    case Drawn::exclamationmarkCircleFill: {
        const auto [line, dot] = bang(4.8, 8.6, 11.2);
        QPainterPathStroker stroker;
        stroker.setWidth(w);
        stroker.setCapStyle(Qt::RoundCap);
        fill(circlePath(7).subtracted(stroker.createStroke(line)).subtracted(dot));
        return;
    }
    case Drawn::arrowUpForward:
        stroke(polyline({{4, 12}, {12, 4}}));
        stroke(polyline({{5.5, 4}, {12, 4}, {12, 10.5}}));
        return;
    case Drawn::arrowUpForwardSquare: {
        QPainterPath box;
        box.addRoundedRect(QRectF(2, 2, 12, 12), 3, 3);
        stroke(box);
        stroke(polyline({{6, 10}, {10.5, 5.5}}));
        stroke(polyline({{7, 5.5}, {10.5, 5.5}, {10.5, 9}}));
        return;
    }
    case Drawn::arrowRight:
        stroke(polyline({{2.5, 8}, {13, 8}}));
        stroke(polyline({{8.5, 3.5}, {13, 8}, {8.5, 12.5}}));
        return;
    case Drawn::arrowUp:
        stroke(polyline({{8, 13.5}, {8, 3}}));
        stroke(polyline({{3.5, 7.5}, {8, 3}, {12.5, 7.5}}));
        return;
    case Drawn::arrowRightCircle:
        stroke(circlePath(6.5));
        stroke(polyline({{4.8, 8}, {11, 8}}));
        stroke(polyline({{8.5, 5.5}, {11, 8}, {8.5, 10.5}}));
        return;
    case Drawn::arrowUpCircle:
        stroke(circlePath(6.5));
        stroke(polyline({{8, 11.2}, {8, 5}}));
        stroke(polyline({{5.5, 7.5}, {8, 5}, {10.5, 7.5}}));
        return;
    case Drawn::wifiSlash:
    case Drawn::wifiExclamationmark: {
        // Three arcs over a dot, opening upwards from a point near the foot.
        const bool slash = drawn == Drawn::wifiSlash;
        const QPointF centre(slash ? 8 : 6.5, 13);
        for (const double r : {slash ? 3.5 : 3.0, slash ? 7.0 : 6.0, slash ? 10.5 : 9.0}) {
            QPainterPath arc;
            const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            arc.arcMoveTo(box, 45);
            arc.arcTo(box, 45, 90);
            stroke(arc);
        }
        QPainterPath dot;
        dot.addEllipse(centre, w * 0.7, w * 0.7);
        fill(dot);
        if (slash) {
            stroke(polyline({{2.5, 2.5}, {13.5, 13.5}}));
        } else {
            stroke(polyline({{14, 3}, {14, 9.5}}));
            QPainterPath bangDot;
            bangDot.addEllipse(QPointF(14, 12.6), w * 0.6, w * 0.6);
            fill(bangDot);
        }
        return;
    }
    case Drawn::arrowUturnBackward: {
        QPainterPath path;
        path.moveTo(3, 6);
        path.lineTo(10, 6);
        path.cubicTo(12.5, 6, 14, 7.6, 14, 9.75);
        path.cubicTo(14, 11.9, 12.5, 13.5, 10, 13.5);
        path.lineTo(7.5, 13.5);
        stroke(path);
        stroke(polyline({{6, 3}, {3, 6}, {6, 9}}));
        return;
    }
    case Drawn::sparkle: fill(star({8, 8}, 7)); return;
    case Drawn::sparkles:
        fill(star({6.2, 9.4}, 5.6));
        fill(star({12.4, 3.6}, 3.1));
        fill(star({12.6, 12.6}, 2.2));
        return;
    case Drawn::squareFill: {
        QPainterPath box;
        box.addRoundedRect(QRectF(2, 2, 12, 12), 2.5, 2.5);
        fill(box);
        return;
    }
    case Drawn::squareDashed: {
        QPen dashed = pen;
        dashed.setDashPattern({1.6, 1.6});
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
        return;
    }
    case Drawn::dotInCircle:
        stroke(circlePath(6.5));
        fill(circlePath(3));
        return;
    case Drawn::lineThreeHorizontal:
        for (double y : {4.0, 8.0, 12.0}) stroke(polyline({{2.5, y}, {13.5, y}}));
        return;
    case Drawn::returnKey:
        stroke(polyline({{13, 3.5}, {13, 9.5}, {3.5, 9.5}}));
        stroke(polyline({{6.5, 6.5}, {3.5, 9.5}, {6.5, 12.5}}));
        return;
    case Drawn::number:
        stroke(polyline({{6.5, 2.5}, {5, 13.5}}));
        stroke(polyline({{11, 2.5}, {9.5, 13.5}}));
        stroke(polyline({{3, 6}, {13.5, 6}}));
        stroke(polyline({{2.5, 10}, {13, 10}}));
        return;
    case Drawn::at: {
        QFont font;
        font.setPixelSize(15);
        font.setWeight(qtWeight(weight));
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, u"@"_s);
        return;
    }
    case Drawn::chartBars: {
        QPainterPath bars;
        bars.addRoundedRect(QRectF(2.5, 8, 3, 5.5), 1, 1);
        bars.addRoundedRect(QRectF(6.5, 4, 3, 9.5), 1, 1);
        bars.addRoundedRect(QRectF(10.5, 6, 3, 7.5), 1, 1);
        fill(bars);
        return;
    }
    case Drawn::flame: {
        QPainterPath path;
        path.moveTo(8, 1.5);
        path.cubicTo(9.5, 4.5, 13, 6.5, 13, 10);
        path.cubicTo(13, 12.8, 10.8, 14.5, 8, 14.5);
        path.cubicTo(5.2, 14.5, 3, 12.8, 3, 10);
        path.cubicTo(3, 7.8, 4.5, 6.6, 5.5, 5.5);
        path.cubicTo(5.8, 7, 6.5, 7.8, 7.2, 8);
        path.cubicTo(7, 5.5, 7.2, 3.5, 8, 1.5);
        fill(path);
        return;
    }
    }
}

QIcon themeIcon(const QString& name) {
    static const bool themed = (Symbols::installIconTheme(), true);
    Q_UNUSED(themed);
    static QHash<QString, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end()) it = icons.insert(name, QIcon::fromTheme(name));
    return *it;
}

}  // namespace

void Symbols::installIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : {u"/usr/share/icons"_s, u"/usr/local/share/icons"_s})
        if (!paths.contains(dir) && QDir(dir).exists()) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(u"Adwaita"_s);
}

bool Symbols::contains(const QString& name) { return table().contains(name); }

QStringList Symbols::names() {
    QStringList names;
    for (const Entry& e : kTable) names << QString::fromLatin1(e.name);
    return names;
}

QString Symbols::themeIconName(const QString& name) {
    const Entry* entry = table().value(name, nullptr);
    if (!entry || !entry->theme) return {};
    return QString::fromLatin1(entry->theme) + u"-symbolic"_s;
}

QPixmap Symbols::pixmap(const QString& name, double side, qreal dpr, const QColor& color, FontWeight weight) {
    const Entry* entry = find(name);
    if (!entry || side <= 0) return {};
    const QString key = u"%1/%2/%3/%4/%5"_s.arg(name).arg(side).arg(dpr).arg(color.rgba(), 0, 16).arg(int(weight));
    static QCache<QString, QPixmap> cache(512);
    if (QPixmap* cached = cache.object(key)) return *cached;

    const int px = std::max(1, int(std::lround(side * dpr)));
    QPixmap result;
    if (entry->theme) {
        const QIcon icon = themeIcon(QString::fromLatin1(entry->theme) + u"-symbolic"_s);
        QImage image = icon.pixmap(QSize(px, px), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            // Symbolic icons are drawn in one dark grey: keep their shape, take our colour.
            QPainter tint(&image);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(image.rect(), color);
        }
        result = QPixmap::fromImage(image);
    } else {
        QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(px / 16.0, px / 16.0);
        drawSymbol(p, entry->drawn, color, weight);
        p.end();
        result = QPixmap::fromImage(image);
    }
    result.setDevicePixelRatio(dpr);
    cache.insert(key, new QPixmap(result));
    return result;
}

void Symbols::paintCentered(QPainter& painter, const QRectF& area, const QString& name, double pointSize, const QColor& color,
                            FontWeight weight) {
    const double side = sideFor(pointSize);
    paint(painter, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side), name, color, weight);
}

void Symbols::paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color, FontWeight weight) {
    const double side = std::min(box.width(), box.height());
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = pixmap(name, side, dpr, color, weight);
    if (pm.isNull()) return;
    painter.drawPixmap(QPointF(box.center().x() - side / 2, box.center().y() - side / 2), pm);
}

}  // namespace velmora
