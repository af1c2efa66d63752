#pragma once

#include "foundation/path.h"
#include "output/sourcecontrol/sourcecontrolclient.h"
#include "widgets/ambrellistviewitem.h"

#include <QDateTime>
#include <QString>

#include <memory>

class ProjectElement;
class ProjectListView;
class PropertyValue;
class QPixmap;

// Sizes of a built output in bytes, with how far they are known.
struct SizeRecord
{
    enum State { NotComputed = 0, Unavailable = 1, Computed = 2 };
    qint32 code = 0;
    qint32 data = 0;
    qint32 readOnly = 0;
    quint32 state = NotComputed;
};

// One row of the project explorer's tree: a solution, project, folder or file of the loaded
// solution, or a row the explorer adds below one (property, configuration, option group,
// "Output Files", "Dependencies", or one output or dependency file). The row decides its own
// text, picture, colours, badge, sort key and the two size columns, and keeps the work that the
// explorer's background refresh still owes it.
class ProjectItem : public AmbrelListViewItem
{
public:
    enum Kind {
        SolutionRow = 0,
        ProjectRow = 1,
        FolderRow = 2,
        FileRow = 3,
        PropertyRow = 4,
        FileNameRow = 6,
        OptionsGroupRow = 7,
        DependenciesGroupRow = 8,
        ConfigurationRow = 9,
        OutputFilesGroupRow = 10
    };
    enum RefreshFlag { RefreshOutputs = 0x1, RefreshOptions = 0x2, RefreshSourceControl = 0x4 };

    // Secondary rows of kinds 6 to 10.
    ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text, int kind);
    // Element rows; a top-level row (the solution) is made on the view.
    ProjectItem(Q3ListView *view, Q3ListViewItem *after, ProjectElement *element);
    ProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, ProjectElement *element);
    // A property row; the row owns the value (a clone).
    ProjectItem(Q3ListViewItem *parent,
                Q3ListViewItem *after,
                ProjectElement *owner,
                PropertyValue *value);
    ~ProjectItem() override;

    // Binds the row to the element: kind, sort order, text, rename permission; outputs and
    // options become pending.
    void setElement(ProjectElement *element);
    // Re-reads the element's name into the column-0 text.
    void updateText();
    // Records the built output and its time; sizes are computed again when either changed.
    void setOutputFile(const QString &path);
    // Fills the sizes once per output change (see SizeRecord::state).
    void computeSizes();
    // The column values of a size record under the read-only option.
    qint64 codeSize(const SizeRecord &record) const;
    qint64 dataSize(const SizeRecord &record) const;
    // Solutions and files: the element's path in the active configuration; else path.
    Path filePath() const;
    QString fileName() const;

    ProjectElement *element() const { return m_element; }
    ProjectElement *ownerElement() const { return m_ownerElement; }
    PropertyValue *propertyValue() const { return m_propertyValue.get(); }
    int kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QString &outputFile() const { return m_outputFile; }
    const QDateTime &outputTime() const { return m_outputTime; }
    ProjectListView *projectListView() const { return m_projectListView; }
    ProjectItem *parentItem() const;
    // Lets go of the element without touching it (its solution is gone or going).
    void forgetElement() { m_element = nullptr; }
    // Sets the row's source-control state (SourceControlStatus::State) and shows it: the
    // column-3 text, badge and picture. Only solution, file and CMake project rows of a
    // connected explorer take a state other than 0; state 1 lists the row under its
    // repository path, or makes it 0 for a file outside the working directory.
    void updateSourceControlStatus(int state);
    // Forgets the provider's flags and texts.
    void clearSourceControlStatus();
    // Solution, file and CMake project rows.
    bool takesSourceControlStatus() const;

    Path path;
    int refreshFlags = 0;
    bool matched = false;
    SizeRecord baselineSizes;
    SizeRecord sizes;
    SourceControlStatus sourceControlStatus;

    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;
    QString key(int column, bool ascending) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    // A new column-0 text gives the row a new sort key.
    void setText(int column, const QString &text) override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;
    const QPixmap *auxiliaryPixmap() const override;
    QColor textColor(int column) const override;
    QString badgeText(int column, int index) const override;
    // Solution and project rows are edited by their bare name, not their decorated text; a
    // cancelled edit shows the decorated text again.
    void startRename(int column) override;
    void cancelRename(int column) override;
    // Solution, project, folder and file rows take drops; the explorer handles them.
    bool acceptDrop(const QMimeSource *mime) const override;
    void dropped(QDropEvent *event) override;

private:
    void init();
    void paintPropertyCell(QPainter *p, const QColorGroup &cg, int width);
    QString sizeText(int column) const;
    const QPixmap *filePixmap() const;
    const QPixmap *computePixmap() const;
    bool isExcluded() const;
    // The column-0 sort key, kept until the text changes: a sort compares each row many times.
    const QString &sortKey() const;
    // Whether the property row's value was found set in some configuration.
    bool hasSourceConfiguration() const;

    QString m_name;
    QString m_outputFile;
    QDateTime m_outputTime;
    ProjectElement *m_element = nullptr;
    ProjectElement *m_ownerElement = nullptr;
    std::unique_ptr<PropertyValue> m_propertyValue;
    int m_kind = FileNameRow;
    ProjectListView *m_projectListView = nullptr;
    // The column-0 picture of element and file-name rows, as of a picture generation.
    mutable const QPixmap *m_picture = nullptr;
    mutable int m_pictureGeneration = -1;
    mutable bool m_sortKeyKept = false;
    mutable QString m_sortKey;
};

// Whether a favourite-file pattern (case-sensitive wildcard) matches anywhere in the name.
bool isFavouriteFile(const QString &name);
// Whether the element sets options of its own: a file with any child node, any other element
// with a configuration child.
bool hasOwnOptions(ProjectElement *element);
// The picture with its overlays (red, else purple, at bottom left; a lock at bottom right; the
// whole disabled), composed once per picture and combination and kept for the process.
const QPixmap *
decoratedPixmap(const QPixmap *base, bool red, bool purple, bool disabled, bool lock);
// The display text of a property value: integers thousands-grouped with the class suffix, the
// class's text for zero where it has one.
QString propertyValueText(const PropertyValue *value);
