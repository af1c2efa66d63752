#pragma once

#include <QList>
#include <QSplitter>
#include <QString>

#include <map>
#include <memory>

namespace KitServices {
class LayoutValue;
}

// The kit's splitter: panes resize while the handle moves and never collapse, and the pane
// sizes are remembered between runs in the user's settings, keyed by the names of the
// splitter and of the dialog or window that holds it. When nothing is stored it can start
// from default proportions. When every pane is hidden it hides itself and says so.
//
// By default the splitter restores its sizes each time it is shown as part of its parent and
// saves them when it is destroyed, if it was ever on screen. In per-key mode (the main
// window's perspectives) nothing happens by itself: the owner saves and restores with a key
// of its choice.
class AmbrelSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit AmbrelSplitter(QWidget *parent = nullptr, const char *name = nullptr);
    explicit AmbrelSplitter(Qt::Orientation orientation,
                            QWidget *parent = nullptr,
                            const char *name = nullptr);
    ~AmbrelSplitter() override;

    // Fractions of the splitter's extent, one per pane, used when nothing is stored.
    void setDefaultProportions(const QList<float> &proportions);
    QList<float> defaultProportions() const { return m_defaultProportions; }

    void setPerKeyMode(bool on) { m_perKeyMode = on; }
    bool perKeyMode() const { return m_perKeyMode; }

    // Stores the pane sizes as "200,350,0" under the key (null outside per-key mode).
    void saveSplitterState(const QString &key = QString());
    // Applies the stored sizes, else the default proportions, else leaves the sizes alone.
    void restoreSplitterState(const QString &key = QString());
    // The remembered value for the key, made on first use and kept while the splitter lives;
    // nullptr when no settings are registered (then nothing is remembered).
    KitServices::LayoutValue *splitterStateValue(const QString &key = QString());

signals:
    void allWidgetsHidden();

protected:
    bool event(QEvent *e) override;

private:
    QWidget *container() const;
    // "Environment/<container>/Splitters/<splitter>", followed by "/<key>" in per-key mode.
    QString settingsKey(const QString &key) const;

    std::map<QString, std::unique_ptr<KitServices::LayoutValue>> m_stateValues;
    QList<float> m_defaultProportions;
    bool m_perKeyMode = false;
    bool m_everShown = false;
};
