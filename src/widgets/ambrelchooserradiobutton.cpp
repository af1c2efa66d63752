/*
 * Stores the entry's address without copying it, so the entry must live while entry() is used.
 */
#include "widgets/ambrelchooserradiobutton.h"

AmbrelChooserRadioButton::AmbrelChooserRadioButton(const QString &text,
                                                   const AmbrelChooserEntry *entry,
                                                   QWidget *parent)
    : QRadioButton(text, parent)
    , m_entry(entry)
{}
