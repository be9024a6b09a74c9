// A process-wide object of type T, created with new on first use and never destroyed.
#pragma once

template <typename T>
class Singleton {
public:
    static T* getInstance() {
        if (iInstance == nullptr) iInstance = new T();
        return iInstance;
    }

private:
    static inline T* iInstance = nullptr;
};
