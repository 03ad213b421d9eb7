// ShowWindowDetails: the seven particulars of one window, asked afresh and written into labels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "forms/forms.h"
#include "winops/records.h"
#include "winops/window_system.h"

namespace wndpeek {

// The seven value labels, named as on the main window. Any forms::Label will do: the main
// window passes its own, a program without windows passes TextLabels.
struct DetailLabels {
    forms::Label& Label4;   // handle
    forms::Label& Label6;   // parent
    forms::Label& Label5;   // class name
    forms::Label& Label8;   // window text
    forms::Label& Label10;  // task
    forms::Label& Label12;  // module name
    forms::Label& Label14;  // program path
};

// Writes the particulars of `hWnd` into the labels, in the order Label4, Label6, Label5, Label8,
// Label10, Label12, Label14. The handle and task are read back from Label4 and Label10 for the
// later queries, so what those labels show is what was asked about.
void ShowWindowDetails(winops::WindowSystem& ws, const DetailLabels& labels, winops::Hwnd hWnd);

// A label that only holds its text: for using ShowWindowDetails without a window.
class TextLabel : public forms::Label {
public:
    explicit TextLabel(std::string name = {}) : name_(std::move(name)) {}
    std::string_view Name() const override { return name_; }
    bool Visible() const override { return true; }
    void SetVisible(bool) override {}
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    forms::Colour BackColor() const override { return forms::kButtonFace; }
    void SetBackColor(forms::Colour) override {}
    void OnChange(std::function<void()> handler) override { onChange_ = std::move(handler); }
    void OnMouseUp(std::function<void(const forms::MouseArgs&)>) override {}
    std::string ToolTipText() const override { return toolTip_; }
    void SetToolTipText(std::string_view text) override { toolTip_ = std::string(text); }

private:
    std::string name_;
    std::string text_;
    std::string toolTip_;
    std::function<void()> onChange_;
};

// The seven texts as the main window's value labels would show them.
struct WindowDetails {
    std::string Label4, Label6, Label5, Label8, Label10, Label12, Label14;
};

WindowDetails ReadWindowDetails(winops::WindowSystem& ws, winops::Hwnd hWnd);

// The texts that the labels show now.
WindowDetails LabelTexts(const DetailLabels& labels);

}  // namespace wndpeek
