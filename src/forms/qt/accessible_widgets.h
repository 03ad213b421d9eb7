// What a screen reader reads of the forms' own widgets: Qt's accessible objects for the windows,
// the labels and the outline, given to Qt while the factory lives.
#pragma once

class QWidget;

namespace forms::qt {

class OutlineView;

// Gives Qt the accessible objects of our widgets (the forms' windows, LabelView, OutlineView) in
// place of the plain widget's, from its construction to its destruction.
class AccessibleFactory {
public:
    AccessibleFactory();
    ~AccessibleFactory();
    AccessibleFactory(const AccessibleFactory&) = delete;
    AccessibleFactory& operator=(const AccessibleFactory&) = delete;
};

// What the outline tells a screen reader. Both do nothing while no reader listens.
// Its rows were laid out anew: the row objects a reader holds are gone, new ones are made as asked.
void AnnounceOutlineRows(OutlineView& view);
// The selection moved from item `before` to item `after` (either -1 for none); a reader following
// the focus hears the new row while the outline has the focus.
void AnnounceOutlineSelection(OutlineView& view, int before, int after);
// The outline took the focus: the selected row is the reader's focus.
void AnnounceOutlineFocus(OutlineView& view);

}  // namespace forms::qt
