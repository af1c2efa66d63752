#pragma once

#include <QByteArray>

#include <memory>

// One run of bytes at a target address, as a load file holds it.
class LoadFileSectionInterface
{
public:
    virtual ~LoadFileSectionInterface();
    virtual QByteArray name() const = 0;
    virtual quint32 address() const = 0;
    virtual quint32 size() const = 0;
    // The private copy when preferCopy is set and one exists, else the section's own data.
    virtual const uchar *data(bool preferCopy = false) const = 0;
    // Makes the private copy on first call and returns it.
    virtual uchar *copy() = 0;
    virtual void discardCopy() = 0;
};

// A section over data that someone else owns, or over a buffer it owns itself.
class StandardLoadFileSection : public LoadFileSectionInterface
{
public:
    StandardLoadFileSection(const QByteArray &name,
                            quint32 address,
                            const uchar *data,
                            quint32 size);
    StandardLoadFileSection(const QByteArray &name, quint32 address, const QByteArray &owned);
    ~StandardLoadFileSection() override;

    QByteArray name() const override;
    quint32 address() const override;
    quint32 size() const override;
    const uchar *data(bool preferCopy = false) const override;
    uchar *copy() override;
    void discardCopy() override;

protected:
    void setData(const uchar *data, quint32 size);
    QByteArray m_owned;

private:
    QByteArray m_name;
    quint32 m_address = 0;
    quint32 m_size = 0;
    const uchar *m_data = nullptr;
    std::unique_ptr<uchar[]> m_copy;
};

// A section of a text load file, which owns its data and grows as records are appended.
class ExpandingLoadFileSection : public StandardLoadFileSection
{
public:
    explicit ExpandingLoadFileSection(quint32 address);
    void append(const uchar *bytes, int count);
};
