/*
 * Builds a JSON snapshot of the cars, train, pedestrians and radar from their live objects and
 * changes none of them. Defaults go in first, so a missing Topology gives an empty car list and
 * zero counts, and a missing train stays null.
 */
#include "town/TownLife.h"

#include <cmath>

#include "town/Car.h"
#include "town/Human.h"
#include "town/SearchItem.h"
#include "town/Train.h"
#include "world/Topology.h"

engine::Json TownLife::Summary() {
    engine::Json j;
    j["cars"] = engine::Json::array();
    j["train"] = nullptr;
    j["radar"] = SearchItem::Summary();
    engine::Json people = {{"count", 0}, {"shown", 0}, {"riding", 0}, {"boarding", 0}, {"shown_names", engine::Json::array()}};
    const Topology* t = Topology::Instance();
    if (t) {
        for (const auto& c : t->cars) {
            const Car* car = c.get();
            if (!car) continue;
            j["cars"].push_back({{"name", car->transform()->name},
                                 {"lane", car->type == Car::Type::Front ? "Front" : "Back"},
                                 {"on_road", car->Exist()},
                                 {"per", car->per},
                                 {"crash", car->crash},
                                 {"wait", car->expire_time},
                                 {"waited", car->elapsed_time}});
        }
        int count = 0, shown = 0, boarding = 0;
        for (const auto& h : t->humans) {
            const Human* p = h.get();
            if (!p) continue;
            ++count;
            if (p->getting_on) ++boarding;
            if (p->IsShown()) {
                ++shown;
                people["shown_names"].push_back(p->transform()->name);
            }
        }
        people["count"] = count;
        people["shown"] = shown;
        people["boarding"] = boarding;
        people["riding"] = Train::Riders();
    }
    if (const Train* train = Train::instance.get()) {
        // The first leaf of door_0 stands for all the doors; without it they count as shut.
        const engine::Object* leaf = train->door_0.empty() ? nullptr : train->door_0[0].get();
        const bool shut = !leaf || std::fabs(leaf->localPosition().x - train->default_door_x[0]) <= Train::Margin;
        // The order of the tests matters: closed_door is looked at before the leaf's place, so
        // doors that have already met still read "closing" until the train departs. "moving" is
        // what remains, such as the slide open.
        const char* doors = Train::IsValidRide() ? "open" : train->closed_door ? "closing" : shut ? "shut" : "moving";
        j["train"] = {{"state", Train::StateName(train->state)},
                      {"x", train->transform()->localPosition().x},
                      {"elapsed", train->elapsed_time},
                      {"standby", train->expire_time},
                      {"doors", doors}};
    }
    j["pedestrians"] = people;
    return j;
}
