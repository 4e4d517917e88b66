#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace zuvo::test {

// Answers once with the head of body, then with the rest when send() is called: a read that
// ends before send() shows the head was not what it waited for.
class SplitServer {
public:
    SplitServer(QByteArray body, qsizetype cut) : body_(std::move(body)), cut_(cut) {
        EXPECT_TRUE(tcp_.listen(QHostAddress::LocalHost));
        QObject::connect(&tcp_, &QTcpServer::newConnection, &tcp_, [this] {
            peer_ = tcp_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, peer_, [this] {
                if (!peer_->readAll().contains("\r\n\r\n"))
                    return;
                peer_->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Content-Length: " +
                             QByteArray::number(body_.size()) + "\r\n\r\n" + body_.first(cut_));
            });
        });
    }
    void send() {
        if (peer_)
            peer_->write(body_.sliced(cut_));
    }
    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:") + QString::number(tcp_.serverPort());
    }

private:
    QTcpServer tcp_;
    QPointer<QTcpSocket> peer_;
    QByteArray body_;
    qsizetype cut_;
};

} // namespace zuvo::test
