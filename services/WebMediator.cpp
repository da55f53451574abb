#include "services/WebMediator.h"

#include "core/Utils.h"
#include "engine/Content.h"
#include "engine/World.h"

WebMediator* WebMediator::instance = nullptr;
bool WebMediator::no_native = false;
namespace {
bool g_installed = false;
}

void WebMediator::Install(bool __no_native) {
    if (g_installed) return;
    g_installed = true;
    no_native = __no_native;
    engine::Object* obj = Utils::Load("WebMediator", nullptr);
    if (obj) {
        obj->name = "WebMediator";
        engine::World::DontDestroyOnLoad(obj);
        instance = obj->GetComponent<WebMediator>();
    }
    if (!no_native) Utils::Log("WebMediator: Init");
}

int WebMediator::GetBuildVersion() { return 0; }

void WebMediator::CheckGoogleLogin() {
    if (no_native) return;
}

bool WebMediator::installed() { return g_installed; }
void WebMediator::ResetForTests() {
    g_installed = false;
    instance = nullptr;
}

MOLE_COMPONENT(WebMediator);
