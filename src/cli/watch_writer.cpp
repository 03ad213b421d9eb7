// The lines of fensterlot-info watch: one change of the window tree, with the moment it was told, as text or as a JSON object.
#include "cli/watch_writer.h"

#include <string_view>

#include "cli/json_writer.h"
#include "winops/control_escape.h"
#include "winops/handle_text.h"

namespace cli {
namespace {

using Kind = winops::WindowChange::Kind;

std::string_view KindWord(Kind kind) {
    switch (kind) {
        case Kind::Created: return "created";
        case Kind::Destroyed: return "destroyed";
        case Kind::Mapped: return "mapped";
        case Kind::Unmapped: return "unmapped";
        case Kind::MovedOrResized: return "moved";
        case Kind::Restacked: return "restacked";
        case Kind::Reparented: return "reparented";
        case Kind::ShapeChanged: return "reshaped";
        case Kind::PropertyChanged: return "property";
    }
    return "changed";
}

bool HasRect(Kind kind) { return kind == Kind::Created || kind == Kind::MovedOrResized || kind == Kind::Reparented; }
bool HasParent(Kind kind) { return kind == Kind::Created || kind == Kind::Reparented; }

// " 4660 (0x1234)": the handle text, and the X tools' hex form in brackets.
std::string Handle(winops::Hwnd hwnd) { return winops::HandleText(hwnd) + " (" + winops::HandleHexText(hwnd) + ")"; }

std::string RectText(const winops::Rect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

}  // namespace

std::string WatchTextLine(const winops::WindowChange& change, std::int64_t milliseconds) {
    std::string line = std::to_string(milliseconds);
    line += " HWND:";
    line += Handle(change.window);
    line += ' ';
    line += KindWord(change.kind);
    if (HasRect(change.kind)) {
        line += ' ';
        line += RectText(change.rect);
    }
    if (HasParent(change.kind)) {
        line += " parent:";
        line += Handle(change.parent);
    }
    if (change.kind == Kind::PropertyChanged) {
        line += ' ';
        line += winops::EscapeControlCharacters(change.property);
        if (change.deleted) {
            line += " deleted";
        } else {
            line += '(';
            line += winops::EscapeControlCharacters(change.type);
            line += ')';
            if (change.value) {
                line += " =";
                if (!change.value->empty()) {
                    line += ' ';
                    line += winops::EscapeControlCharacters(*change.value);
                }
            } else {
                line += " size ";
                line += std::to_string(change.size);
            }
        }
    }
    line += '\n';
    return line;
}

std::string WatchJsonLine(const winops::WindowChange& change, std::int64_t milliseconds) {
    JsonWriter json;
    json.BeginObject();
    json.Key("time");
    json.Integer(milliseconds);
    json.Key("window");
    json.Integer(change.window);
    json.Key("change");
    json.String(KindWord(change.kind));
    if (HasRect(change.kind)) {
        json.Key("x");
        json.Integer(change.rect.left);
        json.Key("y");
        json.Integer(change.rect.top);
        json.Key("width");
        json.Integer(change.rect.right - change.rect.left);
        json.Key("height");
        json.Integer(change.rect.bottom - change.rect.top);
    }
    if (HasParent(change.kind)) {
        json.Key("parent");
        json.Integer(change.parent);
    }
    if (change.kind == Kind::PropertyChanged) {
        json.Key("property");
        json.String(change.property);
        json.Key("deleted");
        json.Bool(change.deleted);
        json.Key("type");
        if (change.deleted)
            json.Null();
        else
            json.String(change.type);
        json.Key("value");
        if (change.value && !change.deleted)
            json.String(*change.value);
        else
            json.Null();
        json.Key("size");
        json.Integer(static_cast<std::int64_t>(change.deleted ? 0 : change.size));
    }
    json.EndObject();
    return json.Take() + '\n';
}

}  // namespace cli
