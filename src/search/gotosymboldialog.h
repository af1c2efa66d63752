#pragma once

#include "foundation/matchiterator.h"
#include "search/choicenarrowingwidget.h"

#include <QPointer>
#include <QString>

class SourceBrowserWindow;

// The entries of go to symbol: the symbol rows of the source browser whose name (the text
// before the first "(") holds the typed text, in the browser's order. A name shown by one row
// only is shown bare; overloads keep their parameter lists.
class SymbolMatcher : public MatchIterator
{
public:
    QList<MatchData> match(const QString &pattern) override;

    // The browser the last match read, and its row generation then: the entries' rows are
    // valid only while the browser lives and its generation is unchanged.
    SourceBrowserWindow *browser() const;
    quint64 generation() const { return m_generation; }

private:
    QPointer<SourceBrowserWindow> m_browser;
    quint64 m_generation = 0;
};

// A popup that finds a function, variable, class, typedef or macro of the indexed project by
// name and goes to it. It has no index of its own: while the source browser has not finished
// indexing, it polls every 100 ms and says why its list is empty.
class GotoSymbolDialog : public ChoiceNarrowingWidget
{
    Q_OBJECT

public:
    // The search field starts with startText, and the list with the symbols it matches.
    explicit GotoSymbolDialog(const QString &startText = QString(),
                              QWidget *parent = nullptr,
                              const char *name = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    ~GotoSymbolDialog() override;

    QString currentNoMatchText() const { return noMatchText; }
    bool isPolling() const { return m_timerId != 0; }

public slots:
    void itemClicked(Q3ListBoxItem *item) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_readyPolls = 0;
    int m_timerId = 0;
};
