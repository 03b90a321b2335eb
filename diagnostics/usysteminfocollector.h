#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "usystemsource.h"

class UCpuUsageRecorder;
class UHddUsageRecorder;
class UMemoryUsageRecorder;

// The machine's figures for the diagnosis page, sampled once a second, and
// the process-wide cache of the last diagnosis, kept for 1200 s.
class USystemInfoCollector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tcpConnectionCount READ tcpConnectionCount)

public:
    explicit USystemInfoCollector(QObject *parent = nullptr);
    explicit USystemInfoCollector(const USystemSource &source, QObject *parent = nullptr);

    int tcpConnectionCount() const;

public slots:
    void startCpuInfoCollection();
    void stopCpuInfoCollection();
    void startHddInfoCollection();
    void stopHddInfoCollection();
    void startMemoryInfoCollection();
    void stopMemoryInfoCollection();
    QString cpuBrand() const;
    QString systemBrand() const;

    void keepDiagnosisData(const QVariantMap &map);
    QVariantMap diagnosisData();
    void clearDiagnosisData();

signals:
    void updateCpuUsage(double totalUsage, const QList<double> &processorUsageList);
    void updateHddUsage(qint64 totalBytes, qint64 totalFreeBytes);
    void updateMemoryUsage(qint64 totalPhysicalBytes, qint64 availableBytes);

private slots:
    void handleCpuRecorderCollected(qint64 times);
    void handleHddRecorderCollected(qint64 times);
    void handleMemoryRecorderCollected(qint64 times);

private:
    USystemSource m_source;
    UCpuUsageRecorder *m_cpuRecorder;
    UHddUsageRecorder *m_hddRecorder;
    UMemoryUsageRecorder *m_memoryRecorder;
};
