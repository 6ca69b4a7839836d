/*
 * Gives each logger component an owned DLogger whose name, parameter and parent are filled in
 * lazily until the logger is built: the constructor follows objectName changes, initialize takes
 * the owner's logger as parent, GetLogger refreshes the class name, and the three channel messages
 * run the beforeChannelMessage hook first.
 */
#include "brimlock/DComponentLogger.h"

#include "brimlock/ComponentPalette.h"

DLogger* LoggerOfComponent(QObject* object)
{
    // Null, or any object that is not a logger component, yields no parent logger.
    auto* component = dynamic_cast<LoggerComponent*>(object);
    return component ? component->GetLogger() : nullptr;
}

void ComponentLoggerInitialize(
    DLogger& logger, QObject* ownerOrParent, const QString& name, const QString& parameter)
{
    // A built logger is left as it is.
    if (logger.IsBuilt())
        return;
    logger.Initialize(LoggerOfComponent(ownerOrParent), name, parameter, true);
}

LoggerComponent::LoggerComponent(QObject* self)
    : m_self(self)
    , m_logger(std::make_unique<DLogger>(true))
{
    QObject::connect(self, &QObject::objectNameChanged, self, [this] {
        if (!m_logger->IsBuilt()) {
            // Read at rename time, the class name is the most derived one, which the base
            // constructor could not see.
            m_logger->SetName(QString::fromLatin1(m_self->metaObject()->className()));
            m_logger->SetParameter(m_self->objectName());
        }
    });
}

LoggerComponent::~LoggerComponent() = default;

void LoggerComponent::initialize(QObject* ownerOrParent)
{
    ComponentLoggerInitialize(*m_logger, ownerOrParent,
        QString::fromLatin1(m_self->metaObject()->className()), m_self->objectName());
}

DLogger* LoggerComponent::GetLogger()
{
    // Refreshed on each hand-out until built, so a derived class's name replaces the base's.
    if (!m_logger->IsBuilt())
        m_logger->SetName(QString::fromLatin1(m_self->metaObject()->className()));
    return m_logger.get();
}

bool LoggerComponent::EmitToErrorLog(const QString& category, const QString& text)
{
    beforeChannelMessage();
    return GetLogger()->EmitToErrorLog(category, text);
}

bool LoggerComponent::EmitToStatusLog(const QString& category, const QString& text)
{
    beforeChannelMessage();
    return GetLogger()->EmitToStatusLog(category, text);
}

bool LoggerComponent::EmitToDebugLog(const QString& category, const QString& text)
{
    beforeChannelMessage();
    return GetLogger()->EmitToDebugLog(category, text);
}

bool LoggerComponent::Emit(const QString& logName, const QString& category, const QString& text)
{
    return GetLogger()->Emit(logName, category, text);
}

void LoggerComponent::LogAssert(const QString& file, const QString& line, const QString& expression)
{
    GetLogger()->LogAssert(file, line, expression, QString());
}

DComponentLogger::DComponentLogger(QObject* owner)
    : QObject(owner)
    , LoggerComponent(this)
{
    initialize(owner);
}

void DComponentLogger::Register()
{
    ComponentPalette::Register<DComponentLogger>(QStringLiteral("Quorvanta"));
}
