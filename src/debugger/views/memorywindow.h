#pragma once

#include "debugger/views/displaywindow.h"

#include <QTimer>

class MemoryWindowView;
class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

// The debugger's window on target memory. The user types an address expression and a size
// expression; the window evaluates them in the selected frame, checks the address with the
// back end, reads the memory and shows it in its view. It writes edited elements back,
// refreshes on demand or on a period, and loads memory from and saves it to load files
// (binary, hex listing, Intel HEX, Motorola S-record, TI-TXT).
class MemoryWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit MemoryWindow(QWidget *parent = nullptr);
    ~MemoryWindow() override;

    // The largest block the view holds; a larger size shows its first part.
    static constexpr quint32 maximumShownBytes = quint32(1) << 20;
    // The largest block exported into a binary editor.
    static constexpr quint32 maximumExportBytes = quint32(64) << 20;

    MemoryWindowView *view() const { return m_view; }
    QLineEdit *addressEdit() const { return m_addressEdit; }
    QLineEdit *sizeEdit() const { return m_sizeEdit; }
    QLineEdit *columnsEdit() const { return m_columnsEdit; }
    // The address-space names; without names the window has no address-space box and reads
    // the default space.
    QToolButton *formatButton() const { return m_formatButton; }
    QToolButton *widthButton() const { return m_widthButton; }
    QToolButton *columnModeButton() const { return m_columnModeButton; }
    QToolButton *addressOrderButton() const { return m_addressOrderButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QMenu *refreshPeriodMenu() const { return m_refreshPeriodMenu; }
    QAction *accessByDisplaySizeAction() const { return m_accessByDisplaySize; }
    const QTimer &refreshTimer() const { return m_refreshTimer; }

    quint32 address() const { return m_address; }
    quint32 size() const { return m_size; }
    int elementSize() const { return m_elementSize; }
    int refreshPeriod() const { return m_refreshPeriod; }
    bool evaluatePending() const { return m_evaluatePending; }
    // The block that reading, saving and exporting use: the size, or what the view shows; for
    // the orders that end at the address it ends with the element at the address.
    quint32 rangeSize() const;
    quint32 rangeStart() const;

    QStringList textLines() const override;

public slots:
    void update() override;
    void reset() override;

    void update(const QString &addressText, const QString &sizeText);
    void update(uint address);
    void update(uint address, uint size);
    void adjustAddress(int bytes);
    void evaluate();
    void requestEvaluate();
    void sizeChanged();
    void sizeUpdated();
    void addressUpdated();
    void columnsUpdated();
    void delayedRefresh();
    void setRefreshPeriod(int milliseconds);
    void setRadix(int code);
    void viewBase2Toggled(bool on);
    void viewBase8Toggled(bool on);
    void viewBase10Toggled(bool on);
    void viewSignedBase10Toggled(bool on);
    void viewBase16Toggled(bool on);
    void sizeInBytesSelected(int width);
    void viewWidth8Toggled(bool on);
    void viewWidth16Toggled(bool on);
    void viewWidth32Toggled(bool on);
    void viewDataAndTextToggled(bool on);
    void viewDataOnlyToggled(bool on);
    void viewTextOnlyToggled(bool on);
    void viewFromAddressAscendingToggled(bool on);
    void viewFromAddressDescendingToggled(bool on);
    void viewToAddressDescendingToggled(bool on);
    void viewToAddressAscendingToggled(bool on);
    void accessByDisplaySizeToggled(bool on);
    void displayBaseMenu();
    void displayWidthMenu();
    void displayDataTextMenu();
    void displayAddressOrderMenu();
    void selectAll();
    void copy();
    void entryChanged(uint address, uint &value);
    void loadFromBinary();
    void loadFromHex();
    void loadFromIntelHex();
    void loadFromSRecord();
    void loadFromTIHex();
    void saveToBinary();
    void saveToHex();
    void saveToIntelHex();
    void saveToSRecord();
    void saveToTIHex();
    void saveSelectionToBinary();
    void saveSelectionToHex();
    void saveSelectionToIntelHex();
    void saveSelectionToSRecord();
    void saveSelectionToTIHex();
    void exportToBinary();

protected:
    void addressSpaceChanged() override;

private:
    QAction *addChoice(QMenu *menu,
                       QActionGroup *group,
                       const QString &text,
                       const QIcon &icon,
                       void (MemoryWindow::*slot)(bool));
    void takeChoice(QToolButton *button, QAction *action);
    void chooseColumnMode(int mode, QAction *action);
    void chooseAddressOrder(int order);
    quint32 evaluateNumber(const QString &text);
    bool validateRange(quint32 address, quint32 size);
    void readRange();
    void showAddress(quint32 address);
    void load(const QString &kind);
    void save(const QString &kind, quint32 start, quint32 count);
    void saveSelection(const QString &kind);
    void showFailure(const QString &heading, const QString &text);
    void refreshTimerFired();

    MemoryWindowView *m_view;
    QLineEdit *m_addressEdit;
    QLineEdit *m_sizeEdit;
    QLineEdit *m_columnsEdit;
    QToolButton *m_formatButton;
    QToolButton *m_widthButton;
    QToolButton *m_columnModeButton;
    QToolButton *m_addressOrderButton;
    QToolButton *m_refreshButton;
    QToolButton *m_fileButton;
    QMenu *m_refreshPeriodMenu;
    QAction *m_accessByDisplaySize;
    QAction *m_formatActions[5] = {};     // 2, 8, 10, 11, 16
    QAction *m_widthActions[3] = {};      // 1, 2, 4 bytes
    QAction *m_columnModeActions[3] = {}; // data and text, data only, text only
    QAction *m_addressOrderActions[4] = {};

    quint32 m_address = 0;
    quint32 m_size = 0;
    int m_elementSize = 1;
    int m_addressOrder = 0;
    int m_refreshPeriod = 0;
    QTimer m_refreshTimer;
    bool m_evaluatePending = false;
    bool m_sizeConfirmPending = false;
    bool m_hasAddress = false;
};
