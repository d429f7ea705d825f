#pragma once
// The intrusive {next, previous} lists of the audio state: appended at the tail, walked in order.

namespace Ostrel::Audio {

template <class T>
void AppendNode(T*& head, T*& tail, T* node)
{
    node->next = nullptr;
    node->previous = tail;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

template <class T>
void UnlinkNode(T*& head, T*& tail, T* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    node->next = node->previous = nullptr;
}

}  // namespace Ostrel::Audio
