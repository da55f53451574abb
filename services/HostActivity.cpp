/*
 * Records each bridge call and answers it: plain values come back directly, while asynchronous
 * answers go through WebMediator::Post as messages taken from the script or the defaults.
 */
#include "services/HostActivity.h"

#include "engine/Time.h"
#include "services/WebMediator.h"

void HostActivity::Send(const std::string& message, const std::string& arg) { WebMediator::Post(message, arg); }

std::string HostActivity::Invoke(const std::string& method, const std::vector<std::string>& args) {
    Call c;
    c.method = method;
    // Init is logged as a count, such as "9 values" for nine arguments.
    if (method == InitMethod) c.args = {std::to_string(args.size()) + " values"};
    else c.args = args;
    c.frame = engine::Time::frameCount();
    c.clock = engine::Clock::NowTicks();
    log.push_back(std::move(c));
    while (log.size() > LogMax) log.pop_front();

    if (method == "getVersion") return version;
    if (method == "getBuildVersion") return std::to_string(build_version);
    if (method == "isEEA") return eea ? "true" : "false";

    std::string answer;
    auto s = script.find(method);
    // A scripted "" is used up too and gives silence, not the default; an exhausted script falls
    // back to the default.
    if (s != script.end() && !s->second.empty()) {
        answer = s->second.front();
        s->second.pop_front();
    } else if (auto d = defaults.find(method); d != defaults.end()) {
        answer = d->second;
    }
    if (answer.empty()) return {};
    if (answer == "loginStatus") Send(answer, login_status);
    else Send(answer);
    return {};
}

// Sees only calls still in the log, so the count stops at LogMax.
int HostActivity::CountCalls(const std::string& method) const {
    int n = 0;
    for (auto& c : log)
        if (c.method == method) ++n;
    return n;
}
