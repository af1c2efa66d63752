#pragma once

// A download service that starts nothing: it records each request and lets the test finish
// it with a file of its choosing, as the downloads window would.

#include "foundation/path.h"
#include "foundation/service.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadservice.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

class FakeDownloadService : public DownloadService
{
public:
    struct Request
    {
        QUrl url;
        QString folder;
        int flags = 0;
        QPointer<QObject> receiver;
        QByteArray member;
    };

    FakeDownloadService()
        : m_registration(this)
    {}

    bool download(const QUrl &url,
                  const Path &folder,
                  void *,
                  int flags,
                  QObject *finishedReceiver,
                  const char *finishedMember,
                  QObject *,
                  const char *) override
    {
        requests.append({url,
                         folder.toString(),
                         flags,
                         finishedReceiver,
                         QByteArray(finishedMember ? finishedMember : "")});
        return true;
    }

    // Delivers finished(info) for the request, the local file being file; false when the
    // receiver or its member is gone.
    bool finish(const Request &request, const QString &file) const
    {
        if (!request.receiver || request.member.size() < 2)
            return false;
        // SLOT() texts start with the code '1'; the method name ends at '('.
        const QByteArray name = request.member.mid(1, request.member.indexOf('(') - 1);
        DownloadInfo info;
        info.url = request.url;
        info.file = Path(file);
        info.complete = true;
        return QMetaObject::invokeMethod(request.receiver,
                                         name.constData(),
                                         Qt::DirectConnection,
                                         Q_ARG(DownloadInfo, info));
    }

    QList<Request> requests;

private:
    Service<DownloadService>::Registration m_registration;
};
