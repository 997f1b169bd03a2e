#pragma once

namespace Tarvik {

class Message;

// Packs a caller's vector into a message through a pack function.
class VectorPacker {
public:
    typedef void (*PackFunction)(Message& message, void* userData);

    VectorPacker(void* userData, void* vector, PackFunction pack) : m_userData(userData), m_vector(vector), m_pack(pack) {}

    void pack(Message& message) const
    {
        if (m_pack)
            m_pack(message, m_userData);
    }
    void* getVectorPointer() const { return m_vector; }

private:
    void* m_userData;
    void* m_vector;
    PackFunction m_pack;
};

} // namespace Tarvik
