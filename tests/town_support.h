/*
 * Boots the mole scene and picks out one front car, one back car and the train as raw, non-owning
 * pointers, so BootTown has to run before a test uses them or calls TrainX or LeafX.
 */
#pragma once
// A booted map scene with its road cars, train and pedestrians.
#include "mole_fixture.h"
#include "town/Car.h"
#include "town/Human.h"
#include "town/HumanPattern.h"
#include "town/Train.h"

class TownLifeTest : public MoleTest {
protected:
    Car* front = nullptr;
    Car* back = nullptr;
    Train* train = nullptr;

    void BootTown() {
        BootMole();
        // Empty slots are skipped, and of several cars of one type the last in the list is kept.
        for (auto& c : topo->cars) {
            if (c && c->type == Car::Type::Front) front = c.get();
            if (c && c->type == Car::Type::Back) back = c.get();
        }
        train = Train::instance.get();
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(train, nullptr);
    }
    float TrainX() const { return train->transform()->localPosition().x; }
    float LeafX(size_t k) const { return train->door_0[k]->localPosition().x; }
};
