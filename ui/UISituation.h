#pragma once
// The situation caption: one line that tells what the mole is doing.
#include <string>

#include "core/Updater.h"
#include "engine/Handle.h"
#include "ui/CustomText.h"

class Data;

class UISituation : public Updater {
public:
    static UISituation* instance;
    static std::string text_shown;  // the caption last set

    Data* data = nullptr;
    engine::Handle<CustomText> text;  // child "text"

    void OnStart() override;
    void OnDestroy() override;

    void Init();
    // Shows the caption; an empty text clears it. Nothing before set-up.
    static void Set(const std::string& str);
    // Shows the caption only once the opening has been seen; false hides it.
    void SetEnabled(bool enabled);
    // The character size of the caption in `lang`.
    static float CharacterSize(Data::Lang lang);

private:
    bool ready_ = false;
};
