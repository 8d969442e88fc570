#pragma once
// Guided tours as far as the main window hosts them: a beat, what entering it also does, a
// screen's short walk, and the app tour's beats. The onboarding subsystem replaces this file
// (with the tour panel, highlight and welcome views).
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

#include "shell/app_section.h"

namespace velmora {

struct TourAct {
    enum class Kind { cue, createDemoTask, completeDemoTask };
    Kind kind = Kind::cue;
    QString text;  // the cue's text
    static TourAct cue(QString text) { return {Kind::cue, std::move(text)}; }
    static TourAct createDemoTask() { return {Kind::createDemoTask, {}}; }
    static TourAct completeDemoTask() { return {Kind::completeDemoTask, {}}; }
    friend bool operator==(const TourAct&, const TourAct&) = default;
};

struct TourBeat {
    QString id;
    AppSection section;
    QString title;
    QString text;
    std::optional<QString> anchor;
    std::optional<TourAct> act;
    friend bool operator==(const TourBeat& a, const TourBeat& b) { return a.id == b.id; }

    // The tour through the whole app, with the demo task made and finished on the calendar.
    static const QList<TourBeat>& appTour();
};

struct SectionTour {
    QString id;  // also the hint marked seen when the walk ends
    QString label;
    QString title;
    QList<TourBeat> beats;
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::SectionTour)
