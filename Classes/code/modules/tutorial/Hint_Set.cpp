// Looking up a hint's text and raising it to the error-hint scripts.
#include "modules/tutorial/Hint_Set.h"

#include "config/texts.h"
#include "modules/frame/GameEvents.h"

// Finds the hint row by name, stores its text and then raises the row's values as events; the
// three public overloads differ only in the arguments they pass. The text must be set first, so
// that scripts handling an event can read it.
template <class Args>
void Hint_Set::process(const char* name, const Args* args)
{
    ClientHintInfoReader* hints = Tarvik::Module<ClientHintInfoReader>::m_instance;
    if (hints == nullptr)
        return;
    auto row = hints->getItemFromName(name);
    if (!row)
        return;
    StringTableInfoReader* texts = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (texts == nullptr) {
        // Without a string table the text is emptied, but the events still go out.
        m_text.clear();
    } else if (args) {
        m_text = texts->GetStringInfo(int(row->textId), *args);
    } else {
        const char* text = texts->GetStringInfo(int(row->textId));
        m_text = text ? text : "";
    }
    for (uint32_t value : row->values)
        GameEvents::raiseInt(Space::ERROR_HINT, Ev::ErrorHint, int32_t(value));
}

// The type is spelled out because nullptr gives the template nothing to deduce.
void Hint_Set::processErrorhint(const char* name) { process<std::vector<std::string>>(name, nullptr); }

void Hint_Set::processErrorhint(const char* name, const std::vector<const char*>& args) { process(name, &args); }

void Hint_Set::processErrorhint(const char* name, const std::vector<std::string>& args) { process(name, &args); }
