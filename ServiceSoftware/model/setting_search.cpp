/*
 * Searches the shown settings rows for a typed query. findSettings splits the query into
 * lowercased words, indexes the fields by name in Holders, then walks the fields in id order. A
 * shown field that opens a row gathers the uncaptioned fields after it in the same group row. The
 * row is a hit when its caption, or else one of its field or remote names, holds every word, and
 * each hit gets the captions of its pages and groups as a path.
 */
#include "model/setting_search.h"

#include <algorithm>
#include <unordered_map>

namespace qcx::model {

namespace {

// Only ASCII A to Z are lowered; all other bytes, UTF-8 included, pass unchanged, so "Ä" never
// matches "ä".
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

std::vector<std::string> queryWords(std::string_view query) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < query.size()) {
        // npos is clamped to the size, so the last word runs to the end and at becomes size + 1,
        // ending the loop; runs of blanks give end == at and are skipped, e.g. "  pid kp" yields
        // "pid" and "kp".
        const size_t end = std::min(query.find_first_of(" \t", at), query.size());
        if (end > at) {
            words.push_back(lowered(query.substr(at, end - at)));
        }
        at = end + 1;
    }
    return words;
}

// Words match as substrings in any order, so "kp" is found in "PID Kp [%/A]".
bool holdsEveryWord(std::string_view text, const std::vector<std::string>& words) {
    const std::string low = lowered(text);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return low.find(w) != std::string::npos; });
}

bool isHolder(FieldKind kind) {
    return kind == FieldKind::GroupBox || kind == FieldKind::TabPage ||
           kind == FieldKind::TabControl || kind == FieldKind::Window;
}

// Looks up the holders of fields by name.
class Holders {
public:
    // emplace keeps the first id of a repeated name; the keys view the fields' own strings, so the
    // fields must outlive this object.
    explicit Holders(std::span<const Field> fields) : fields_(fields) {
        for (FieldId id = 0; id < fields.size(); ++id) {
            byName_.emplace(fields[id].name, id);
        }
    }

    const Field* holder(const Field& f) const {
        auto it = byName_.find(f.parent);
        return f.parent.empty() || it == byName_.end() ? nullptr : &fields_[it->second];
    }

    // The field and every holder are visible, and each page is one its tab control shows.
    bool shown(const Field& field) const {
        for (const Field* f = &field; f != nullptr; f = holder(*f)) {
            if (!f->visible) {
                return false;
            }
            const Field* up = holder(*f);
            // A tab page counts only when its tab control's items list its name, so a page the
            // control does not list hides all of its rows.
            if (f->kind == FieldKind::TabPage && up != nullptr &&
                up->kind == FieldKind::TabControl &&
                std::find(up->items.begin(), up->items.end(), f->name) == up->items.end()) {
                return false;
            }
        }
        return true;
    }

    // The captions of the pages and groups that hold the field, outermost first.
    std::string place(const Field& field) const {
        std::vector<std::string_view> parts;
        for (const Field* f = holder(field); f != nullptr; f = holder(*f)) {
            // Collected innermost first and printed reversed; tab controls, the window and
            // captionless groups add nothing.
            if ((f->kind == FieldKind::TabPage || f->kind == FieldKind::GroupBox) &&
                !f->text.empty()) {
                parts.push_back(f->text);
            }
        }
        std::string out;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            out += (out.empty() ? "" : " > ") + std::string(*it);
        }
        return out;
    }

private:
    std::span<const Field> fields_;
    std::unordered_map<std::string_view, FieldId> byName_;
};

// A field that opens a row: one with a row caption, or a switch, which is captioned by its text.
bool opensRow(const Field& f) {
    return !isHolder(f.kind) && (!f.caption.empty() || f.kind == FieldKind::CheckBox);
}

// A field without a caption continues the row opened before it in the same group and grid row.
bool continuesRow(const Field& f, const Field& opener) {
    return !isHolder(f.kind) && f.caption.empty() && f.kind != FieldKind::CheckBox &&
           f.parent == opener.parent && f.cell.row == opener.cell.row;
}

} // namespace

std::vector<SettingHit> findSettings(std::span<const Field> fields, const RemoteNames& remoteNames,
                                     std::string_view query) {
    const std::vector<std::string> words = queryWords(query);
    std::vector<SettingHit> hits;
    // A query of blanks only also ends here, before the index is built.
    if (words.empty()) {
        return hits;
    }
    const Holders holders(fields);
    for (FieldId first = 0; first < fields.size(); ++first) {
        const Field& opener = fields[first];
        if (!opensRow(opener) || !holders.shown(opener)) {
            continue;
        }
        SettingHit hit{
            first, {first}, opener.caption.empty() ? opener.text : opener.caption, "", ""};
        // A captioned label followed by an uncaptioned entry in the same group and row gives a
        // two-field row; the next captioned field ends it.
        for (FieldId next = first + 1; next < fields.size() && continuesRow(fields[next], opener);
             ++next) {
            hit.row.push_back(next);
        }
        // A caption match leaves matched empty; only a name match fills it, and the first match
        // stops both loops.
        bool found = holdsEveryWord(hit.caption, words);
        for (size_t i = 0; !found && i < hit.row.size(); ++i) {
            const std::string& name = fields[hit.row[i]].name;
            if (holdsEveryWord(name, words)) {
                hit.matched = name;
                found = true;
            }
            auto [from, to] = remoteNames.equal_range(name);
            for (auto it = from; !found && it != to; ++it) {
                if (holdsEveryWord(it->second, words)) {
                    hit.matched = it->second;
                    found = true;
                }
            }
        }
        if (found) {
            hit.place = holders.place(opener);
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

} // namespace qcx::model
