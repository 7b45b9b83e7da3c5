// The adapters through which the data module reports to the main content: the gateway
// connection status and the texts of the push channel. The main content owns both through
// shared pointers and hands the data module weak pointers only.
//
// The data module calls them on its own threads; each forwards to its listener while attached
// (Detachable), so once detach has returned the listener is never called again, even by a call
// that was already under way on another thread.
#pragma once

#include <string>

#include "QvData2/detachable_receiver.h"

class ConnectionStatus_CallBack : public Detachable<Quote_conn_callback> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // 1 open, 2 failed, 3 closed; on the data module's connection keeper thread.
        virtual void connectionStatusChanged(unsigned short status) = 0;
    };

    static constexpr int reconnectSeconds = 3;

    explicit ConnectionStatus_CallBack(Listener& listener);

    void onStatus(unsigned short status) override;

private:
    Listener& listener;
};

class CMessageCallBack : public Detachable<Halvor_recv_callback> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A pushed text (UTF-8); on the data module's response worker.
        virtual void messageReceived(const std::string& text) = 0;
    };

    explicit CMessageCallBack(Listener& listener);

    void recv(const std::string& text) override;

private:
    Listener& listener;
};
