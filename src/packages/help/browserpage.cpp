/*
 * Gives the abstract help page widget its constructor and destructor.
 */
#include "packages/help/browserpage.h"

BrowserPage::BrowserPage(QWidget *parent)
    : QWidget(parent)
{}

BrowserPage::~BrowserPage() = default;
