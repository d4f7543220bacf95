#pragma once

#include "web/addresstext.h"
#include "web/webview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

// A web view that records what it was told and completes navigations on demand.
class FakeWebView : public pelmora::web::WebView
{
    Q_OBJECT

public:
    explicit FakeWebView(QWidget *parent = nullptr) : WebView(parent) {}

    QStringList calls;
    QString location; // as the engine reports it: the stored form
    QString pageTitle;
    QString selection; // the page's selected text
    bool live = false;

    // Notes the address in full, the blank page included: what the engine is asked to load.
    void load(const QUrl &url) override
    {
        calls << QStringLiteral("load ") + url.toString(QUrl::FullyEncoded);
    }
    void createPage() override
    {
        calls << QStringLiteral("createPage");
        live = true;
    }
    void closePage() override
    {
        calls << QStringLiteral("closePage");
        live = false;
    }
    void back() override { calls << QStringLiteral("back"); }
    void forward() override { calls << QStringLiteral("forward"); }
    QUrl url() const override { return pelmora::web::addressFromText(location); }
    QString title() const override { return pageTitle; }
    // Puts selection on the clipboard, as the engine's view puts the page's.
    void copySelection() override
    {
        calls << QStringLiteral("copySelection");
        if (!selection.isEmpty())
            QGuiApplication::clipboard()->setText(selection);
    }

    // Ends a navigation on the given page.
    void complete(const QString &url, const QString &pageTitle, bool success = true)
    {
        location = url;
        this->pageTitle = pageTitle;
        emit loadFinished(success);
    }

    QStringList navigations() const { return calls.filter(QStringLiteral("load ")); }

    // Drops what was recorded so far.
    virtual void forget() { calls.clear(); }
};
