/*
 * Builds a menu entry on QAction. Its kind sets the menu role that a platform menu bar may use to
 * move it. A caption of exactly "-" turns it into a separator with no text. A shortcut written
 * with "Cmd+" is read as "Ctrl+". Children appended to it become its QObject children and can be
 * found by name, either directly below it or at any depth.
 */
#include "framework/menuitem.h"

#include <QKeySequence>

MenuItem::MenuItem(Kind kind, QObject *parent)
    : QAction(parent)
    , m_kind(kind)
{
    // A held shortcut runs its command once.
    setAutoRepeat(false);
    switch (kind) {
    case Kind::Normal:
        setMenuRole(QAction::NoRole);
        break;
    case Kind::Quit:
        setMenuRole(QAction::QuitRole);
        break;
    case Kind::About:
        setMenuRole(QAction::AboutRole);
        break;
    }
}

void MenuItem::setCaption(const QString &caption)
{
    m_caption = caption;
    const bool separator = caption == u"-";
    setSeparator(separator);
    setText(separator ? QString() : caption);
}

void MenuItem::setKeyboardShortcut(const QString &text)
{
    m_keyboardShortcut = text;
    m_hasKeyboardShortcut = true;
    QString portable = text;
    // In portable text, Ctrl stands for the Command key on macOS, so "Cmd+S" becomes "Ctrl+S"
    // whatever the case of "Cmd".
    portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    setShortcut(QKeySequence::fromString(portable, QKeySequence::PortableText));
}

void MenuItem::append(MenuItem *child)
{
    child->setParent(this);
    m_children.append(child);
}

MenuItem *MenuItem::child(const QString &name) const
{
    for (MenuItem *item : m_children) {
        if (item->name() == name)
            return item;
    }
    return nullptr;
}

// The search is depth-first: a child and everything below it are searched before the next child,
// so the first match in that order wins.
MenuItem *MenuItem::lookup(const QString &name) const
{
    for (MenuItem *item : m_children) {
        if (item->name() == name)
            return item;
        if (MenuItem *below = item->lookup(name))
            return below;
    }
    return nullptr;
}
